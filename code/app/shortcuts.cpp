// Keyboard shortcuts: one table of key, modifiers and operation; the tool
// keys come from the tool table. Keys typed into a text field never get here.
#include "actions.h"
#include "canvas_clipboard.h"
#include "events.h"
#include "file_commands.h"
#include "image_commands.h"
#include "new_picture.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/image_ops.h"
#include "app/canvas_controller.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/text_tool.h"
#include "paint/tool_drag.h"
#include "paint/transform.h"
#include "paint/undo.h"
#include "paint/view.h"
#include "settings.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/node.h"
#include "ui/text_field.h"

// Which modifiers a row accepts; rows are tried in order, so the row with
// more modifiers comes first.
enum : u8 {
    MODS_ANY,         // the key alone decides
    MODS_NO_CTRL,     // CTRL not held
    MODS_CTRL,        // CTRL held
    MODS_CTRL_SHIFT,  // CTRL and SHIFT held
};

struct Shortcut {
    u16 key;
    u8 modifiers;
    void (*run)(void);
};

static void on_canvas(u32 (*operation)(PaintTarget *)) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, operation(&target));
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::SELECTION_RECT);
}

static bool selection_has_area(void) { return g_tools.selection.w != 0 && g_tools.selection.h != 0; }

static void clear_selection_rect(void) { on_canvas(empty_selection_rect); }
static void select_whole_canvas(void) { on_canvas(select_all); }

// ESC during a handle drag puts the floating picture back as it was at the press.
static bool cancel_handle_drag(void) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    if (!cancel_transform_drag(&target)) return false;
    finish_paint_operation(&target, PAINT_REPAINT_WINDOW);
    return true;
}

static void escape(void) {
    if (interaction.open_popup) close_open_popup();
    else if (cancel_handle_drag()) return;
    else if (g_tool_drag.active) on_canvas(tool_drag_cancel);
    else if (g_tools.selection.w != 0 || g_tools.selection.h != 0) clear_selection_rect();
}

// Enter anchors a floating picture where it lies, scaled and turned.
static void anchor_floating(void) {
    if (selection_floating(&g_selection)) clear_selection_rect();
}

static void delete_selected(void) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    finish_paint_operation(&target, delete_selection(&target, g_settings.remove_selection_on_delete));
    mark_element_dirty(ElementId::CANVAS);
}

static void invert(void) {
    if (selection_has_area() && !selection_floating(&g_selection)) on_canvas(invert_selection);
}

static void hold_pan(void) {
    if (g_tools.current_tool != TOOL_PAN) choose_tool_temporarily(TOOL_PAN);
}

static void hold_picker(void) {
    if (g_tools.current_tool != TOOL_COLOR_PICKER) choose_tool_temporarily(TOOL_COLOR_PICKER);
}

static void colour1_active(void) { make_colour_active(ACTIVE_COLOUR_1); }
static void colour2_active(void) { make_colour_active(ACTIVE_COLOUR_2); }

static void flip_x(void) { image_op_command(IMAGE_FLIP_X); }
static void flip_y(void) { image_op_command(IMAGE_FLIP_Y); }
static void rotate_left(void) { image_op_command(IMAGE_ROTATE_LEFT); }
static void rotate_right(void) { image_op_command(IMAGE_ROTATE_RIGHT); }
static void invert_colours(void) { image_op_command(IMAGE_INVERT); }

// The clipboard commands report whether anything happened; a key has no use for it.
static void copy(void) { copy_selection(); }
static void cut(void) { cut_selection(); }
static void paste_clipboard(void) { paste(); }
static void paste_at_pointer(void) { paste(true); }

static void smaller_tool(void) { step_tool_size(-1); }
static void larger_tool(void) { step_tool_size(1); }

static void zoom_in_key(void) { zoom_command(ZOOM_COMMAND_IN); }
static void zoom_out_key(void) { zoom_command(ZOOM_COMMAND_OUT); }
static void zoom_fit_key(void) { zoom_command(ZOOM_COMMAND_FIT); }
static void zoom_actual_size_key(void) { zoom_command(ZOOM_COMMAND_ACTUAL_SIZE); }

static const Shortcut shortcuts[] = {
    {KEY_ESC, MODS_ANY, escape},
    {KEY_ENTER, MODS_ANY, anchor_floating},
    {KEY_SPACE, MODS_ANY, hold_pan},
    {KEY_0, MODS_CTRL, zoom_fit_key},
    {KEY_1, MODS_CTRL, zoom_actual_size_key},
    {KEY_1, MODS_ANY, colour1_active},
    {KEY_2, MODS_ANY, colour2_active},
    {KEY_DELETE, MODS_ANY, delete_selected},
    {KEY_BRACKET_LEFT, MODS_NO_CTRL, smaller_tool},
    {KEY_BRACKET_RIGHT, MODS_NO_CTRL, larger_tool},
    // "+" is Shift and "=" on most layouts; "=" alone zooms in as well.
    {KEY_EQUAL, MODS_NO_CTRL, zoom_in_key},
    {KEY_KEYPAD_ADD, MODS_NO_CTRL, zoom_in_key},
    {KEY_MINUS, MODS_NO_CTRL, zoom_out_key},
    {KEY_KEYPAD_SUBTRACT, MODS_NO_CTRL, zoom_out_key},
    {KEY_A, MODS_CTRL_SHIFT, clear_selection_rect},
    {KEY_A, MODS_CTRL, select_whole_canvas},
    {KEY_APOSTROPHE, MODS_CTRL, toggle_pixel_grid_command},
    {KEY_C, MODS_CTRL, copy},
    {KEY_E, MODS_CTRL_SHIFT, focus_resize_fields},
    {KEY_F, MODS_CTRL_SHIFT, flip_y},
    {KEY_H, MODS_CTRL_SHIFT, flip_x},
    {KEY_I, MODS_CTRL_SHIFT, invert_colours},
    {KEY_I, MODS_ANY, invert},
    {KEY_L, MODS_CTRL_SHIFT, rotate_left},
    {KEY_N, MODS_CTRL, new_document_shortcut},
    {KEY_O, MODS_CTRL, open_file_shortcut},
    {KEY_Q, MODS_CTRL, close_window_command},
    {KEY_R, MODS_CTRL_SHIFT, rotate_right},
    {KEY_R, MODS_CTRL, redo_command},
    {KEY_S, MODS_CTRL_SHIFT, save_as_shortcut},
    {KEY_S, MODS_CTRL, save_shortcut},
    {KEY_V, MODS_CTRL_SHIFT, paste_at_pointer},
    {KEY_V, MODS_CTRL, paste_clipboard},
    {KEY_W, MODS_CTRL, close_window_command},
    {KEY_X, MODS_CTRL, cut},
    {KEY_X, MODS_NO_CTRL, swap_working_colours},
    {KEY_Y, MODS_CTRL, redo_command},
    {KEY_Z, MODS_CTRL_SHIFT, redo_command},
    {KEY_Z, MODS_CTRL, undo_command},
    {KEY_Z, MODS_NO_CTRL, hold_picker},
};

static bool modifiers_match(u8 modifiers, bool ctrl, bool shift) {
    switch (modifiers) {
    case MODS_NO_CTRL: return !ctrl;
    case MODS_CTRL: return ctrl;
    case MODS_CTRL_SHIFT: return ctrl && shift;
    default: return true;
    }
}

static void run_shortcut(u16 key) {
    bool ctrl = input_held(INPUT_CTRL), shift = input_held(INPUT_SHIFT);
    for (const Shortcut &s : shortcuts)
        if (s.key == key && modifiers_match(s.modifiers, ctrl, shift)) {
            s.run();
            return;
        }
    u8 tool = tool_for_shortcut(key, ctrl);
    if (tool) choose_tool(tool, true);
}

// Arrows move a selection by one canvas pixel, ten with CTRL; SHIFT leaves a
// copy behind. False when the key is no arrow or there is nothing to move.
static bool nudge(u16 key) {
    static const i64 steps[4][2] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    if (key < KEY_LEFT || key > KEY_DOWN || !selection_has_area()) return false;
    i64 n = input_held(INPUT_CTRL) ? 10 : 1;
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    const i64 *step = steps[key - KEY_LEFT];
    finish_paint_operation(&target, nudge_selection(&target, step[0] * n, step[1] * n, input_held(INPUT_SHIFT)));
    mark_whole_window_dirty();
    return true;
}

// While a text box is open it takes the keys it edits with and every key that
// would type a letter; Ctrl+V pastes text into it.
static bool type_into_text_box(const InputEvent *e, bool down) {
    const bool ctrl = input_held(INPUT_CTRL);
    if (!down) return !ctrl;
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    bool taken = true;
    if (ctrl && e->key.key == KEY_V) {
        FileBuffer text = platform_clipboard_get_text(e->window);
        if (text.data) text_tool_insert(&target, Span{text.size, (const char *)text.data});
        file_buffer_free(&text);
    } else {
        taken = text_tool_key(&target, e->key.key, ctrl, input_held(INPUT_SHIFT));
    }
    finish_paint_operation(&target, 0);
    return taken;
}

// Keys of the New pop-up's fields: Enter accepts, Esc cancels, Tab goes to
// the other field. False for a key the field's editor takes.
static bool new_picture_field_key(u16 key, u8 id, bool pressed) {
    if (!is_new_picture_field(id) || (key != KEY_ENTER && key != KEY_ESC && key != KEY_TAB)) return false;
    if (!pressed) return true;
    mark_node_dirty(interaction.focused_field);
    if (key == KEY_ENTER) accept_new_picture();
    else if (key == KEY_ESC) cancel_new_picture();
    else {
        u32 other = ui_find(id == ElementId::INPUT_NEW_WIDTH ? ElementId::INPUT_NEW_HEIGHT : ElementId::INPUT_NEW_WIDTH);
        if (other) focus_text_field(other, 0);
        mark_node_dirty(other);
    }
    return true;
}

void key_event(const InputEvent *e) {
    u16 key = e->key.key;
    if (interaction.focused_field) {
        u8 id = ui_node(interaction.focused_field)->element_id;
        if (new_picture_field_key(key, id, e->key.state == KEY_PRESSED)) return;
        // Enter leaves the field; the editor itself sees no other key yet.
        if (key == KEY_ENTER) {
            mark_node_dirty(interaction.focused_field);
            ui_set_focused_field(0);
            if (id >= ElementId::INPUT_RESIZE_WIDTH && id <= ElementId::INPUT_RESIZE_PERCENT) apply_resize_panel();
        } else {
            edit_focused_field(e);
        }
        return;
    }
    if (new_picture_popup_open() && key == KEY_ENTER) {
        if (e->key.state == KEY_PRESSED) accept_new_picture();
        return;
    }
    bool down = e->key.state == KEY_PRESSED || e->key.state == KEY_REPEATED;
    if (text_tool_typing() && type_into_text_box(e, down)) return;
    if (down && nudge(key)) return;
    if (e->key.state == KEY_PRESSED) run_shortcut(key);
    // Letting go of a held-tool key gives the chosen tool back.
    else if (e->key.state == KEY_RELEASED && (key == KEY_SPACE || key == 'Z')) choose_tool(g_tools.last_tool, false);
}
