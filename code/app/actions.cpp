// Per-widget actions: pop-ups, focus, the canvas, and the clicks and wheel
// turns of the buttons and toggles, looked up by element id.
#include "paint/brush_size.h"
#include "actions.h"

#include "document.h"
#include "file_commands.h"
#include "codec_options.h"
#include "image_commands.h"
#include "paint/image_ops.h"
#include "app_state.h"
#include "popup_question.h"
#include "file_chooser.h"
#include "new_picture.h"
#include "save_prompt.h"
#include "foundation/log.h"
#include "paint/colour_ops.h"
#include "paint/colours.h"
#include "paint/gradient_tool.h"
#include "paint/paint_document.h"
#include "app/canvas_controller.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/shape_tool.h"
#include "paint/swatch_ops.h"
#include "paint/text_tool.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"
#include "state.h"
#include "ui/font.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/text_field.h"
#include "ui/tooltip.h"
#include "ui/ui_settings.h"
#include "ui/widgets.h"

// Turns input events that reach a node of the interface into changes of the paint document, its
// tools and the pop-ups. element_event is the entry: it applies the modal filters, drops the text
// focus, closes an open pop-up, and then hands the event on to wheel, click, the swatch list, the
// canvas, a text field or a gradient. Clicks find their function by element id in click_actions,
// and the functions there get the node index, so one function can serve several buttons. Most
// changes come back as effect bits for apply_paint_effects, while carry_out_app_effects deals with
// those that concern the application.
static bool is_press(const InputEvent *e) { return e->type == EVENT_BUTTON && e->button.state == KEY_PRESSED; }
static bool is_left_press(const InputEvent *e) { return is_press(e) && e->button.button == BUTTON_LEFT; }

// A click completes only when the left button comes up over the node it went down on.
// A button that cannot act now ignores its click.
static bool is_click(u32 n, const InputEvent *e) {
    return e->type == EVENT_BUTTON && e->button.state == KEY_RELEASED && e->button.button == BUTTON_LEFT &&
           n == interaction.hovered && is_element_enabled(n);
}

static void repaint_whole_window(void) {
    // Without a main window there is no size to mark, so the call does nothing.
    const WindowRecord *w = g_app.main_window;
    if (w) reset_dirty_to_full(w->client_width, w->client_height);
}

// Index 0 means that no pop-up is open, and an index past the node array is ignored. The open
// index is cleared before the hidden flag is tested, so a pop-up that was already hidden by other
// means is still forgotten, only without a new layout and repaint.
void close_open_popup(void) {
    if (!interaction.open_popup || interaction.open_popup >= ui_node_count()) return;
    // Kept in a local because the next call sets the open pop-up to 0, and the index is still
    // needed to hide the node.
    u32 popup = interaction.open_popup;
    ui_set_open_popup(0);
    gradient_drag_cancel(&g_gradient_drag);
    if (ui_node(popup)->flags_a & NODE_A_DISABLED) return;
    ui_set_node_hidden(popup, true);
    ui_request_layout();
    repaint_whole_window();
}

// ---------------------------------------------------------------- colours and effects

void make_colour_active(u8 which) { apply_paint_effects(choose_active_colour(&g_paint_document.colours, which)); }
// The colour functions change the state and return effect bits; passing these straight on is what
// makes the change take effect outside the colour state.
void swap_working_colours(void) { apply_paint_effects(swap_colors(&g_paint_document.colours)); }

// FILE_DIMENSIONS shows the canvas size; a node without a text entry yet
// first gets one as wide as the largest size, so the layout keeps room.
static void show_canvas_size(void) {
    // The element may be absent from the interface description, and then there is nowhere to show
    // the size.
    const UiNode *node = ui_find_node(ElementId::FILE_DIMENSIONS);
    if (!node) return;
    // The entry is tested again after this call, because the node can still be without one if none
    // could be made.
    ui_node_text_ensure(ui_find(ElementId::FILE_DIMENSIONS), SPAN_LITERAL("100000, 100000"));
    if (!node->text) return;
    // Two 32-bit numbers take at most 11 characters each and the separator 2, so 24 characters are
    // the most that can be written.
    char text[48];
    i64 n = format_text(text, sizeof text, "%i, %i", i32(g_canvas.image.width), i32(g_canvas.image.height));
    ui_text_set(node->text, Span{n, text});
    ui_request_layout();
    mark_node_dirty(ui_find(ElementId::FILE_DIMENSIONS));
}

// Carries out the effects in a fixed order: the pending path is adopted before the title is
// refreshed, so when both bits are set the title is refreshed with the new document's path already
// in place.
void carry_out_app_effects(void) {
    u32 effects = take_app_effects();
    if (effects & PAINT_CANVAS_SIZE) show_canvas_size();
    if (effects & PAINT_SAVE_STATE) request_state_save();
    if (effects & PAINT_CANVAS_REPLACED) adopt_pending_document_path();
    if (effects & PAINT_TITLE) refresh_title();
}

// ---------------------------------------------------------------- clicks

static void toggle_always_on_top(u32) {
    WindowRecord *w = g_app.main_window;
    if (!w) return;
    // The new state is the opposite of the window's own flag, so no second copy of it has to be
    // kept in step here.
    platform_set_always_on_top(w, !(w->flags & WINDOW_ALWAYS_ON_TOP));
    apply_paint_effects(PAINT_SAVE_STATE);
}

// This toggle shows its own state, so repainting the clicked node is enough; the option buttons
// further down need their whole panel.
static void replace_alpha_clicked(u32 n) {
    apply_paint_effects(toggle_replace_alpha(&g_paint_document.tools));
    mark_node_dirty(n);
}
static void fill_contiguous_clicked(u32 n) {
    apply_paint_effects(toggle_fill_contiguous(&g_paint_document.tools));
    mark_node_dirty(n);
}
static void select_fill_contiguous_clicked(u32 n) {
    apply_paint_effects(toggle_select_fill_contiguous(&g_paint_document.tools));
    mark_node_dirty(n);
}

// The option buttons of a panel show which one is on, so the panel repaints.
static void gradient_mode_clicked(u32 n) {
    // The mode buttons share one element id and differ in the value stored on the node, which is
    // the mode to set.
    set_gradient_mode(&g_paint_document.tools, u8(ui_node(n)->value));
    mark_element_dirty(ElementId::GRADIENT_SETTINGS);
}
static void gradient_transparent_clicked(u32) {
    toggle_gradient_transparent(&g_paint_document.tools);
    mark_element_dirty(ElementId::GRADIENT_SETTINGS);
}
static void shape_kind_clicked(u32 n) {
    set_shape_kind(&g_paint_document.tools, u8(ui_node(n)->value));
    mark_element_dirty(ElementId::SHAPE_SETTINGS);
}
static void shape_filled_clicked(u32) {
    toggle_shape_filled(&g_paint_document.tools);
    mark_element_dirty(ElementId::SHAPE_SETTINGS);
}
static void shape_hard_edges_clicked(u32) {
    toggle_shape_hard_edges(&g_paint_document.tools);
    mark_element_dirty(ElementId::SHAPE_SETTINGS);
}

// Runs an operation that works on the canvas and returns effect bits. The target holds a pointer
// to the local report, so both have to live until finish_paint_operation has returned.
static void run_on_canvas(u32 (*operation)(PaintTarget *)) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, operation(&target));
}
// The layout sizes the swatch grid from its own copy of the column count.
static void add_swatch_columns(i32 step) {
    // The wished count is passed on unchecked, for example 0 when one column is left and the step
    // is -1; accepting or limiting it is up to set_swatch_columns.
    apply_paint_effects(set_swatch_columns(&g_paint_document.swatches, g_paint_document.swatches.columns + step));
}
static void swatch_plus(u32) { add_swatch_columns(1); }
static void swatch_minus(u32) { add_swatch_columns(-1); }
static void swatch_reset(u32) { apply_paint_effects(reset_swatches(&g_paint_document.swatches)); }

static void expand_clicked(u32) { run_on_canvas(select_expand); }
static void crop_clicked(u32) { run_on_canvas(select_crop); }
static void replace_clicked(u32) { run_on_canvas(select_replace); }

static void activate_colour1(u32) { make_colour_active(ACTIVE_COLOUR_1); }
static void activate_colour2(u32) { make_colour_active(ACTIVE_COLOUR_2); }
static void swap_clicked(u32) { swap_working_colours(); }

// The tool number is the element id less a fixed offset, so the ids of the tool buttons must stay
// in the same order as the tool numbers.
static void choose_clicked_tool(u32 n) { choose_tool(u8(ui_node(n)->element_id - TOOL_ELEMENT_OFFSET), true); }

// The member pointer picks which size to set, and the clicked button's value is the size. The
// change is made in a copy of the tool state that is then handed over whole, so g_tools is not
// written directly here.
static void set_tool_size(i32 StrokeSettings::*size, u32 n, u8 settings_panel) {
    ToolState tools = g_tools;
    tools.strokes.*size = ui_node(n)->value;
    paint_set_tool_options(&g_paint_document, &g_colours, &tools);
    mark_element_dirty(settings_panel);
    apply_paint_effects(PAINT_SAVE_STATE);
}
// The shape tool draws in the brush size and shows the same buttons.
static void brush_size(u32 n) {
    set_tool_size(&StrokeSettings::brush_size, n, ElementId::BRUSH_SETTINGS);
    mark_element_dirty(ElementId::SHAPE_SETTINGS);
}
static void air_brush_size(u32 n) {
    set_tool_size(&StrokeSettings::air_brush_size, n, ElementId::AIR_BRUSH_SETTINGS);
}
static void eraser_size(u32 n) { set_tool_size(&StrokeSettings::eraser_size, n, ElementId::ERASER_SETTINGS); }

// The size field and the tip buttons belong to the brush; [ and ] follow
// whichever stroke tool is current.
static void apply_tool_change(const ToolState *tools, u32 effects) {
    // No effect bits means that nothing changed; the caller's copy is dropped and nothing is
    // repainted or saved.
    if (!effects) return;
    paint_set_tool_options(&g_paint_document, &g_colours, tools);
    // All three panels are marked because the callers may have changed the size of any stroke
    // tool, and this function is not told which.
    mark_element_dirty(ElementId::BRUSH_SETTINGS);
    mark_element_dirty(ElementId::AIR_BRUSH_SETTINGS);
    mark_element_dirty(ElementId::ERASER_SETTINGS);
    apply_paint_effects(effects);
    refresh_tool_preview();
}

static void brush_shape(u32 n) {
    ToolState tools = g_tools;
    // set_brush_shape writes into the copy while the arguments are evaluated, so the copy already
    // holds the new shape when apply_tool_change reads it.
    apply_tool_change(&tools, set_brush_shape(&tools, ui_node(n)->value));
}

static void wheel_brush_size(i32 step) {
    ToolState tools = g_tools;
    i32 next = stepped_brush_size(tools.strokes.brush_size, step);
    // At the end of the size range the step can give the same size again; the effects are then 0
    // and apply_tool_change returns without asking for a save.
    u32 effects = next != tools.strokes.brush_size ? (u32)PAINT_SAVE_STATE : 0u;
    tools.strokes.brush_size = next;
    apply_tool_change(&tools, effects);
}

// Steps the size of the current stroke tool, where the wheel over the size field changes the brush
// only.
void step_tool_size(i32 steps) {
    ToolState tools = g_tools;
    apply_tool_change(&tools, step_stroke_tool_size(&tools, steps));
}

// Below 1 the air brush would spray nothing.
static void add_density(i32 step) {
    ToolState tools = g_tools;
    // The sum is made in 64 bits so that a large step cannot overflow before it is clamped. From
    // density 1 a step of -1 gives 0, which is raised to 1 again.
    i64 next = i64(tools.strokes.air_brush_density) + step;
    tools.strokes.air_brush_density =
        next < 1 ? 1 : next > AIR_BRUSH_MAX_DENSITY ? AIR_BRUSH_MAX_DENSITY : i32(next);
    paint_set_tool_options(&g_paint_document, &g_colours, &tools);
    mark_element_dirty(ElementId::INPUT_AIR_BRUSH_DENSITY);
}
static void density_minus(u32) { add_density(-1); }
static void density_plus(u32) { add_density(1); }

static void toggle_popup(u8 popup_id) {
    u32 popup = ui_find(popup_id);
    if (!popup) return;
    const UiNode *node = ui_node(popup);
    // The state is read before anything is closed, since it decides both whether another pop-up
    // must go and what this one becomes.
    bool was_hidden = node->flags_a & NODE_A_DISABLED;
    if (was_hidden) close_open_popup();  // one pop-up at a time
    ui_set_node_hidden(popup, !was_hidden);
    // The open index must follow the hidden flag: closes_popup and close_open_popup rely on it to
    // know which pop-up a press outside should close.
    ui_set_open_popup(was_hidden ? popup : 0);
    ui_request_layout();
    repaint_whole_window();
}

static void toggle_main_menu(u32) { toggle_popup(ElementId::MAIN_MENU_POPUP); }

// NODE_A_DISABLED is the flag that marks a hidden node. A pop-up missing from the interface counts
// as not shown.
bool popup_shown(u8 popup_id) {
    u32 popup = ui_find(popup_id);
    return popup && !(ui_node(popup)->flags_a & NODE_A_DISABLED);
}

// Toggles only when the wished state differs from the present one, so repeated calls with the same
// value change nothing.
void show_popup(u8 popup_id, bool shown) {
    if (popup_shown(popup_id) != shown) toggle_popup(popup_id);
}

bool resize_popup_open(void) { return popup_shown(ElementId::RESIZE_POPUP); }

void open_resize_popup(bool open) { show_popup(ElementId::RESIZE_POPUP, open); }

// Follows any change of the zoom. The view is updated first, because the pointer's canvas position
// and the selection's screen rectangle are worked out from it; with the old view both would be off
// until the next update.
static void zoom_changed(void) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, target.canvas_node);
    update_pointer_position();
    update_selection_screen_rect(&target);
    mark_element_dirty(ElementId::CANVAS_ZOOM);
    mark_element_dirty(ElementId::CANVAS);
    finish_paint_operation(&target, 0);
}
void zoom_command(ZoomCommand command) {
    ViewState *view = &g_paint_document.view;
    switch (command) {
    case ZOOM_COMMAND_IN: zoom_step_in(view); break;
    case ZOOM_COMMAND_OUT: zoom_step_out(view); break;
    case ZOOM_COMMAND_ACTUAL_SIZE: zoom_reset(view); break;
    // Fitting is the one command that needs the size of the canvas node as well as the view.
    case ZOOM_COMMAND_FIT: paint_fit_view(&g_paint_document, canvas_node_rect()); break;
    }
    zoom_changed();
}
static void zoom_actual_size(u32) { zoom_command(ZOOM_COMMAND_ACTUAL_SIZE); }
static void zoom_plus(u32) { zoom_command(ZOOM_COMMAND_IN); }
static void zoom_minus(u32) { zoom_command(ZOOM_COMMAND_OUT); }

static void undo_clicked(u32) { undo_command(); }
static void redo_clicked(u32) { redo_command(); }
static void flip_x_clicked(u32) { image_op_command(IMAGE_FLIP_X); }
static void flip_y_clicked(u32) { image_op_command(IMAGE_FLIP_Y); }
static void rotate_left_clicked(u32) { image_op_command(IMAGE_ROTATE_LEFT); }
static void rotate_right_clicked(u32) { image_op_command(IMAGE_ROTATE_RIGHT); }
static void invert_colours_clicked(u32) { image_op_command(IMAGE_INVERT); }
// The same button opens and closes the panel, so it asks for the opposite of the present state.
static void resize_image_clicked(u32) { open_resize_popup(!resize_popup_open()); }
static void resize_apply_clicked(u32) { apply_resize_panel(); }
static void keep_aspect_clicked(u32) { toggle_resize_keep_aspect(); }
static void pixel_grid_clicked(u32) { toggle_pixel_grid_command(); }
// The three buttons of the prompt share this function, and the element id tells
// save_prompt_clicked which one was pressed.
static void prompt_button(u32 n) { save_prompt_clicked(ui_node(n)->element_id); }
static void new_picture_button(u32 n) { new_picture_clicked(ui_node(n)->element_id); }

static void question_button(u32 n) { question_clicked(ui_node(n)->element_id); }
static void chooser_clicked(u32 n) { file_chooser_clicked(n); }

// The text tool's panel: every change shows in the open text box at once.
static void on_text_tool(void (*change)(PaintTarget *, i64), i64 value) {
    // The change is a plain function pointer taking a value; the bold and italic toggles have no
    // use for one, so small lambdas drop it and 0 is passed.
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    change(&target, value);
    finish_paint_operation(&target, 0);
    mark_element_dirty(ElementId::TEXT_FONT_NAME);
}
static void step_text_font(i64 step) { on_text_tool(text_tool_step_family, step); }
void set_text_tool_size(i64 size) { on_text_tool(text_tool_set_size, size); }
static void text_font_previous(u32) { step_text_font(-1); }
static void text_font_next(u32) { step_text_font(1); }
static void text_bold_clicked(u32) { on_text_tool([](PaintTarget *t, i64) { text_tool_toggle_bold(t); }, 0); }
static void text_italic_clicked(u32) { on_text_tool([](PaintTarget *t, i64) { text_tool_toggle_italic(t); }, 0); }

// Pairs an element id with what its click does. The function gets the node index, not the id, so
// it can read the value of the button that was clicked.
struct ClickAction {
    u8 element_id;
    void (*run)(u32 node);
};

// Searched from the top, and the first match ends the search, so a second entry for the same id
// would never run. Ids that are not listed ignore clicks, apart from the tool buttons, which click
// handles before it looks here.
static const ClickAction click_actions[] = {
    {ElementId::WINDOW_ALWAYS_ON_TOP, toggle_always_on_top},
    {ElementId::TOGGLE_REPLACE_ALPHA, replace_alpha_clicked},
    {ElementId::BUTTON_SWATCH_PLUS, swatch_plus},
    {ElementId::BUTTON_SWATCH_MINUS, swatch_minus},
    {ElementId::BUTTON_SWATCH_RESET, swatch_reset},
    {ElementId::BUTTON_COLOR1, activate_colour1},
    {ElementId::BUTTON_COLOR2, activate_colour2},
    {ElementId::BUTTON_SWAP_COLORS, swap_clicked},
    {ElementId::BUTTON_BRUSH_SIZE, brush_size},
    {ElementId::BUTTON_AIR_BRUSH_SIZE, air_brush_size},
    {ElementId::BUTTON_ERASER_SIZE, eraser_size},
    {ElementId::BUTTON_BRUSH_SHAPE, brush_shape},
    {ElementId::BUTTON_AIR_BRUSH_DENSITY_MINUS, density_minus},
    {ElementId::BUTTON_AIR_BRUSH_DENSITY_PLUS, density_plus},
    {ElementId::TOGGLE_FILL_CONTIGUOUS, fill_contiguous_clicked},
    {ElementId::TOGGLE_SELECT_FILL_CONTIGUOUS, select_fill_contiguous_clicked},
    {ElementId::BUTTON_GRADIENT_MODE, gradient_mode_clicked},
    {ElementId::TOGGLE_GRADIENT_TRANSPARENT, gradient_transparent_clicked},
    {ElementId::BUTTON_SHAPE_KIND, shape_kind_clicked},
    {ElementId::TOGGLE_SHAPE_FILLED, shape_filled_clicked},
    {ElementId::TOGGLE_SHAPE_HARD_EDGES, shape_hard_edges_clicked},
    {ElementId::SELECT_EXPAND, expand_clicked},
    {ElementId::SELECT_CROP, crop_clicked},
    {ElementId::SELECT_REPLACE, replace_clicked},
    {ElementId::MAIN_MENU_TOGGLE, toggle_main_menu},
    {ElementId::RECENT_FILES_CONTAINER, recent_file_clicked},
    {ElementId::BUTTON_SAVE_OVERWRITE, save_overwrite_clicked},
    {ElementId::BUTTON_SAVE_EXPORT, save_export_clicked},
    {ElementId::BUTTON_OPEN_NEW, new_document_clicked},
    {ElementId::BUTTON_OPEN_RELOAD, reload_clicked},
    {ElementId::BUTTON_OPEN_FILE, open_file_clicked},
    {ElementId::CANVAS_ZOOM_1_1, zoom_actual_size},
    {ElementId::CANVAS_ZOOM_PLUS, zoom_plus},
    {ElementId::CANVAS_ZOOM_MINUS, zoom_minus},
    {ElementId::BUTTON_UNDO, undo_clicked},
    {ElementId::BUTTON_REDO, redo_clicked},
    {ElementId::BUTTON_FLIP_X, flip_x_clicked},
    {ElementId::BUTTON_FLIP_Y, flip_y_clicked},
    {ElementId::BUTTON_ROTATE_LEFT, rotate_left_clicked},
    {ElementId::BUTTON_ROTATE_RIGHT, rotate_right_clicked},
    {ElementId::BUTTON_INVERT_COLORS, invert_colours_clicked},
    {ElementId::BUTTON_RESIZE_IMAGE, resize_image_clicked},
    {ElementId::BUTTON_RESIZE_APPLY, resize_apply_clicked},
    {ElementId::TOGGLE_RESIZE_KEEP_ASPECT, keep_aspect_clicked},
    {ElementId::TOGGLE_PIXEL_GRID, pixel_grid_clicked},
    {ElementId::BUTTON_PROMPT_SAVE, prompt_button},
    {ElementId::BUTTON_PROMPT_DISCARD, prompt_button},
    {ElementId::BUTTON_PROMPT_CANCEL, prompt_button},
    {ElementId::BUTTON_QUESTION_YES, question_button},
    {ElementId::BUTTON_QUESTION_NO, question_button},
    {ElementId::BUTTON_NEW_FROM_CLIPBOARD, new_picture_button},
    {ElementId::TOGGLE_NEW_TRANSPARENT, new_picture_button},
    {ElementId::BUTTON_NEW_CREATE, new_picture_button},
    {ElementId::BUTTON_NEW_CANCEL, new_picture_button},
    {ElementId::BUTTON_TEXT_FONT_PREVIOUS, text_font_previous},
    {ElementId::BUTTON_TEXT_FONT_NEXT, text_font_next},
    {ElementId::TOGGLE_TEXT_BOLD, text_bold_clicked},
    {ElementId::TOGGLE_TEXT_ITALIC, text_italic_clicked},
    {ElementId::BUTTON_CHOOSER_ACCEPT, chooser_clicked},
    {ElementId::BUTTON_CHOOSER_CANCEL, chooser_clicked},
    {ElementId::CHOOSER_LIST, chooser_clicked},
    {ElementId::CHOOSER_RECENT, chooser_clicked},
};

static void click(u32 n, u8 id) {
    // The tool buttons are recognised by an id range, so TOOL_BRUSH to TOOL_SHAPE must enclose
    // tool buttons only.
    if (id >= ElementId::TOOL_BRUSH && id <= ElementId::TOOL_SHAPE) {
        choose_clicked_tool(n);
        return;
    }
    for (const ClickAction &action : click_actions)
        if (action.element_id == id) {
            action.run(n);
            return;
        }
}

// ---------------------------------------------------------------- wheel

// The character cell of an input field under the pointer: every character
// takes one cell of the widest glyph.
static i64 character_under_pointer(const UiNode *node) {
    // With a widest glyph of 7 and a spacing of 1 a cell is 8 wide, so a pointer 20 pixels into
    // the text is over character 2. The test below keeps a font without usable widths from causing
    // a division by zero.
    i64 cell = font_input.largest_glyph_width + i64(font_input.letter_spacing);
    if (cell <= 0) return 0;
    // Measured from where the text starts; a pointer over the left padding gives a negative
    // distance and counts as character 0.
    i64 x = interaction.pointer_window[0] - node->x - node->padding[SIDE_LEFT];
    return x < 0 ? 0 : x / cell;
}

// Depends on the order of the ids: everything from GRADIENT_HUE to INPUT_HEX is taken for a colour
// widget, so a new id placed between them would be too.
static bool is_colour_widget(u8 id) { return id >= ElementId::GRADIENT_HUE && id <= ElementId::INPUT_HEX; }

static void wheel(u32 n, u8 id, i32 step) {
    if (is_colour_widget(id)) {
        // The character under the pointer goes along with the step, so the result can depend on
        // which digit of a field the wheel turns over.
        apply_paint_effects(
            wheel_on_color_widget(&g_paint_document.colours, id, step, character_under_pointer(ui_node(n))));
        return;
    }
    switch (id) {
    case ElementId::INPUT_AIR_BRUSH_DENSITY: add_density(step); break;
    case ElementId::INPUT_BRUSH_SIZE: wheel_brush_size(step); break;
    case ElementId::INPUT_FILL_TOLERANCE:
    case ElementId::INPUT_SELECT_FILL_TOLERANCE:
        apply_paint_effects(wheel_on_tolerance(&g_paint_document.tools, id, step));
        mark_node_dirty(n);
        break;
    case ElementId::INPUT_JPEG_QUALITY: step_jpeg_quality(step); break;
    case ElementId::RECENT_FILES_CONTAINER: mark_node_dirty(n); break;
    // Up (a positive step) goes to the previous font, as in a list.
    case ElementId::TEXT_FONT_NAME: step_text_font(step > 0 ? -1 : 1); break;
    // The size is passed on without a limit here. on_text_tool marks only the font name, so the
    // size field itself is marked afterwards.
    case ElementId::INPUT_TEXT_SIZE: set_text_tool_size(text_tool.settings.size + step);
        mark_node_dirty(n);
        break;
    case ElementId::CHOOSER_LIST: file_chooser_wheel(step); break;
    default: break;
    }
}

static void swatch_list_event(u32 n, const InputEvent *e) {
    const i64 *p = interaction.pointer_window;
    apply_paint_effects(swatch_event(&g_paint_document.swatches, &g_paint_document.colours, ui_node(n), p[0], p[1],
                                     input_held(INPUT_CTRL), e));
    // The help shows the hovered swatch's colour, which the event may have changed.
    refresh_help_tooltip();
}

// ---------------------------------------------------------------- the handler

// A press before the pop-up in the node array lies outside it and closes it.
static bool closes_popup(u32 n, const InputEvent *e) {
    // Nodes from the pop-up's index onwards count as inside it. With the pop-up at node 40, a
    // press on node 12 closes it and one on node 45 does not.
    if (!interaction.open_popup || !is_press(e) || n >= interaction.open_popup) return false;
    u16 b = e->button.button;
    return b == BUTTON_LEFT || b == BUTTON_MIDDLE || b == BUTTON_RIGHT;
}

void element_event(u32 n, const InputEvent *e) {
    // The index is checked before the three filters and before any ui_node(n) below. Each filter
    // can swallow the event while its own prompt, question or chooser is up, and then not even the
    // focus changes.
    if (n == 0 || n >= ui_node_count() || !save_prompt_lets_through(n) || !question_lets_through(n) ||
        !file_chooser_lets_through(n))
        return;
    // The chooser's path field keeps the focus through clicks on the chooser.
    if (interaction.focused_field && is_left_press(e) && !file_chooser_shown()) {
        // The field is marked while its index is still known; the next call sets it to 0.
        mark_node_dirty(interaction.focused_field);
        // The focus goes even when the press is on the focused field itself. That field then
        // passes the test near the end of this function and is focused again with the new pointer
        // position.
        ui_set_focused_field(0);
    }
    if (closes_popup(n, e)) {
        close_open_popup();
        // The press that closed the pop-up is used up: cancelling it and returning keeps it from
        // also acting on the node beneath.
        ui_cancel_press();
        return;
    }
    u8 id = ui_node(n)->element_id;
    // A sideways turn means nothing to a value; only the canvas pans with it.
    if (e->type == EVENT_WHEEL && e->wheel.horizontal && id != ElementId::CANVAS) return;
    // The swatch list is left out because swatch_list_event gets every event of that node, its
    // wheel turns included.
    if (e->type == EVENT_WHEEL && id != ElementId::SWATCH_LIST) wheel(n, id, e->wheel.direction);
    if (is_click(n, e)) click(n, id);
    if (id == ElementId::SWATCH_LIST) swatch_list_event(n, e);
    if (id == ElementId::CANVAS) {
        canvas_event(n, e);
        // Asked for after the canvas has handled the event, so the cursor fits the state the event
        // led to.
        g_app.desired_cursor = canvas_cursor();
    }
    // The wheel over a gradient was handled with the colour inputs above.
    if (ui_node(n)->node_class == NodeClass::INPUT && is_left_press(e) && interaction.focused_field != n)
        focus_text_field(n, interaction.pointer_window[0]);
    // Presses, moves and releases all go to gradient_event, which keeps the drag in
    // g_gradient_drag from one event to the next.
    if (ui_node(n)->node_class == NodeClass::GRADIENT && e->type != EVENT_WHEEL)
        apply_paint_effects(
            gradient_event(&g_paint_document.colours, &g_gradient_drag, ui_node(n), interaction.pointer_window[0], e));
}
