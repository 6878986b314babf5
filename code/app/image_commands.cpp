// The history and image commands. A stroke still being drawn becomes its own
// step first, so undo takes it away whole and redo finds a new change.
#include "image_commands.h"

#include "actions.h"
#include "canvas_controller.h"
#include "document_message.h"
#include "foundation/log.h"
#include "paint/image_ops.h"
#include "paint/paint_document.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/tools.h"
#include "paint/canvas_view.h"
#include "paint/view.h"
#include "ui/hit_test.h"
#include "ui/node.h"
#include "ui/text_field.h"
#include "ui/ui_hooks.h"

// Undo, redo, the image operations and the resize go through run_on_document, which ends the open
// stroke, calls the operation on the paint target and carries its effect bits on to the view, the
// repaint and the message. The rest keeps the state behind the resize fields in the static panel:
// resize_panel_input derives the other fields from a typed one, the value callbacks read the
// numbers back, and apply_resize_panel hands them to resize_picture_command. Those steps call
// follow_current_size first, since the size to be resized may have changed meanwhile.
static bool picture_in_view(PaintTarget *target) {
    update_canvas_view(target->view, target->canvas, target->canvas_node);
    const Image &image = target->canvas->image;
    Rect node = target->canvas_node;
    Rect p = canvas_rect_to_window(target->view, Rect{0, 0, image.width, image.height});
    return p.x >= node.x && p.y >= node.y && p.x + p.w <= node.x + node.w && p.y + p.h <= node.y + node.h;
}

// Runs a paint operation on the program's document and carries out what it
// reports; a refusal is shown in the file name read-out.
static void run_on_document(u32 (*operation)(PaintTarget *, const void *), const void *argument,
                            const char *refusal) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    end_stroke(&target);
    u32 effects = operation(&target, argument);
    // Undo, redo and the image operations may take the last translucent
    // pixel away or bring one back.
    canvas_scan_transparency(target.canvas);
    // A picture of another size (an undone crop, a turn) that no longer
    // lies wholly in the view is fitted into it, as a new one is.
    if (effects & PAINT_CANVAS_SIZE) {
        if (!picture_in_view(&target)) paint_fit_view(&g_paint_document, target.canvas_node);
        effects |= PAINT_VIEW_MOVED | PAINT_SHOW_CANVAS_ZOOM | PAINT_REPAINT_WINDOW;
    }
    finish_paint_operation(&target, effects);
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::SELECTION_RECT);
    // Undo and redo pass no refusal text, so a refused one shows no message.
    if ((effects & PAINT_REFUSED) && refusal) show_document_message(span_from_cstr(refusal));
}

static u32 undo_operation(PaintTarget *target, const void *) { return undo_step(target); }
static u32 redo_operation(PaintTarget *target, const void *) { return redo_canvas(target); }

void undo_command(void) { run_on_document(undo_operation, nullptr, nullptr); }
void redo_command(void) { run_on_document(redo_operation, nullptr, nullptr); }

static u32 image_operation(PaintTarget *target, const void *op) { return run_image_op(target, *(const u8 *)op); }

void image_op_command(u8 op) {
    run_on_document(image_operation, &op, "Not enough memory: the picture is as it was");
}

struct PictureSize {
    i64 width, height;
};

static u32 resize_operation(PaintTarget *target, const void *size) {
    const PictureSize *s = (const PictureSize *)size;
    return resample_image_to(target, s->width, s->height);
}

// True says that the size was accepted, not that the pixels were resampled: when the operation is
// refused for lack of memory, run_on_document shows the message and the result is still true.
bool resize_picture_command(i64 width, i64 height) {
    if (!image_size_allowed(width, height)) {
        char line[160];
        i64 n = format_text(line, sizeof line, "%lld x %lld: a side must be 1 to %d and the picture at most %lld pixels",
                            (long long)width, (long long)height, (int)IMAGE_MAX_SIDE, (long long)IMAGE_MAX_PIXELS);
        show_document_message(Span{n, line});
        return false;
    }
    PictureSize size = {width, height};
    run_on_document(resize_operation, &size, "Not enough memory to resize: the picture is as it was");
    return true;
}

void toggle_pixel_grid_command(void) {
    paint_toggle_pixel_grid(&g_paint_document);
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::TOGGLE_PIXEL_GRID);
    apply_paint_effects(PAINT_SAVE_STATE);
}

// ---------------------------------------------------------------- the resize panel

// What the width, height and percent fields hold. It follows the size of
// what would be resized (the selection or the picture) until the user types.
struct ResizePanel {
    i64 base_width, base_height;  // the size the fields started from
    i64 width, height, percent;   // -1: the text is no number
    bool keep_aspect;
    bool edited;
};
static ResizePanel panel = {0, 0, 0, 0, 100, true, false};

// Refills the fields unless they were edited for the size that is still current. Numbers typed for
// an 800 x 600 picture are dropped once a 200 x 100 selection is made: the fields then read 200,
// 100 and 100 percent. keep_aspect survives the refill.
static void follow_current_size(void) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    i64 w, h;
    image_op_size(&target, &w, &h);
    if (panel.edited && w == panel.base_width && h == panel.base_height) return;
    panel = ResizePanel{w, h, w, h, 100, panel.keep_aspect, false};
}

i64 parse_size_field(Span text) {
    i64 i = 0, n = text.length, value = 0, digits = 0;
    while (i < n && text.pointer[i] == ' ') i++;
    // Once value has reached 2^40, further digits are counted but no longer added, so a long row
    // of them cannot overflow and still gives a very large number.
    for (; i < n && text.pointer[i] >= '0' && text.pointer[i] <= '9'; i++, digits++)
        if (value < (i64)1 << 40) value = value * 10 + (text.pointer[i] - '0');
    while (i < n && text.pointer[i] == ' ') i++;
    // Without a digit the text is no number, so an empty field gives -1 and not 0; so does "12a",
    // where i stops before the end.
    return digits > 0 && i == n ? value : -1;
}

// value * numerator / denominator, rounded to the nearest whole number with halves going up;
// doubling both sides keeps the half in integers. 333 * 600 / 800 is 249.75, and (399600 + 800) /
// 1600 gives 250. A value of -1 stays -1, so an unreadable field makes the fields derived from it
// unreadable too.
static i64 scaled(i64 value, i64 numerator, i64 denominator) {
    if (value < 0 || denominator <= 0) return -1;
    return (value * numerator * 2 + denominator) / (denominator * 2);
}

static void mark_resize_fields(void) {
    mark_element_dirty(ElementId::INPUT_RESIZE_WIDTH);
    mark_element_dirty(ElementId::INPUT_RESIZE_HEIGHT);
    mark_element_dirty(ElementId::INPUT_RESIZE_PERCENT);
}

bool resize_panel_input(u8 element_id, Span text) {
    // Relies on the ids of the three fields being adjacent, with width first and percent last; the
    // final else below takes what lies between them as the height.
    if (element_id < ElementId::INPUT_RESIZE_WIDTH || element_id > ElementId::INPUT_RESIZE_PERCENT) return false;
    follow_current_size();
    i64 value = parse_size_field(text);
    // Set after follow_current_size, which clears it on a refill; left false, the next call would
    // overwrite the typed value.
    panel.edited = true;
    i64 bw = panel.base_width, bh = panel.base_height;
    if (element_id == ElementId::INPUT_RESIZE_PERCENT) {
        panel.percent = value;
        // Percent sets both sides whatever keep_aspect says: 50 on 801 x 600 gives 401 x 300.
        panel.width = scaled(value, bw, 100);
        panel.height = scaled(value, bh, 100);
    } else if (element_id == ElementId::INPUT_RESIZE_WIDTH) {
        panel.width = value;
        if (panel.keep_aspect) panel.height = scaled(value, bh, bw);
        // With keep_aspect off the height stays and percent follows the width alone. 400 typed for
        // 800 x 600 gives 50 percent, and a height of 300 when the ratio is kept.
        panel.percent = scaled(value, 100, bw);
    } else {
        panel.height = value;
        if (panel.keep_aspect) panel.width = scaled(value, bw, bh);
        panel.percent = scaled(value, 100, bh);
    }
    mark_resize_fields();
    return true;
}

void apply_resize_panel(void) {
    follow_current_size();
    if (resize_picture_command(panel.width, panel.height)) {
        open_resize_popup(false);
        // When the size has changed under the fields, this refills them with the new one and 100
        // percent; when it is still the base size, the typed numbers remain.
        follow_current_size();
    }
    mark_resize_fields();
}

void toggle_resize_keep_aspect(void) {
    panel.keep_aspect = !panel.keep_aspect;
    mark_element_dirty(ElementId::TOGGLE_RESIZE_KEEP_ASPECT);
}

void focus_resize_fields(void) {
    // Cleared first so that follow_current_size refills the fields even over numbers typed
    // earlier.
    panel.edited = false;
    follow_current_size();
    open_resize_popup(true);
    u32 field = ui_find(ElementId::INPUT_RESIZE_WIDTH);
    if (!field) return;
    focus_text_field(field, 0);
    mark_resize_fields();
}

static i64 field_number(char *b, i64 n, i64 value) {
    if (value < 0) return format_text(b, n, "?");
    return format_text(b, n, "%lld", (long long)value);
}
static i64 width_text(void *, char *b, i64 n) {
    follow_current_size();
    return field_number(b, n, panel.width);
}
static i64 height_text(void *, char *b, i64 n) {
    follow_current_size();
    return field_number(b, n, panel.height);
}
static i64 percent_text(void *, char *b, i64 n) {
    follow_current_size();
    return field_number(b, n, panel.percent);
}
static bool keep_aspect(void *, const UiNode *) { return panel.keep_aspect; }
static bool popup_shown(void *, const UiNode *) { return resize_popup_open(); }

void register_resize_panel(void) {
    ui_register_input_value(ElementId::INPUT_RESIZE_WIDTH, width_text, nullptr);
    ui_register_input_value(ElementId::INPUT_RESIZE_HEIGHT, height_text, nullptr);
    ui_register_input_value(ElementId::INPUT_RESIZE_PERCENT, percent_text, nullptr);
    ui_register_active_rule(ElementId::TOGGLE_RESIZE_KEEP_ASPECT, keep_aspect, nullptr);
    ui_register_active_rule(ElementId::BUTTON_RESIZE_IMAGE, popup_shown, nullptr);
}
