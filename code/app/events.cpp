// The single event callback: keeps the input-state table, decides which widget an
// event belongs to, tracks hover and press, and sets the pointer's shape.
// Keyboard shortcuts live in shortcuts.cpp.
#include "events.h"

#include "actions.h"
#include "document_message.h"
#include "codec_options.h"
#include "image_commands.h"
#include "new_picture.h"
#include "app_state.h"
#include "canvas_clipboard.h"
#include "paint/colour_ops.h"
#include "paint/paint_document.h"
#include "paint/text_tool.h"
#include "app/canvas_controller.h"
#include "ui/dirty_rects.h"
#include "repaint.h"
#include "document_import.h"
#include "popup_question.h"
#include "file_chooser.h"
#include "save_prompt.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/text_field.h"
#include "ui/tooltip.h"
#include "ui/widgets.h"

// Events enter through handle_input_event, which goes no further while a file dialog is open or
// imports_hold_input claims the event. handle_held_input_event records the event in the input
// table, makes a pending layout and then passes it on by type, so the handlers see current keys,
// buttons and places. Keys go to a pop-up that is shown before they reach a field or the
// shortcuts. The hovered, target and pressed nodes in interaction link the events of one press,
// and carry_out_app_effects runs last.
enum : u8 { CURSOR_FORGOTTEN = 0xff };

static u8 cursor_for(u32 index) {
    // Index 0 stands for no node, and an index past the node table must not reach ui_node.
    if (index == 0 || index >= ui_node_count()) return CURSOR_ARROW;
    switch (ui_node(index)->node_class) {
    case NodeClass::BUTTON: return is_element_enabled(index) ? CURSOR_HAND : CURSOR_ARROW;
    case NodeClass::INPUT: return CURSOR_TEXT;
    default: return CURSOR_ARROW;
    }
}

static void record_input(const InputEvent *e, i64 now) {
    switch (e->type) {
    case EVENT_POINTER_MOVED: input_pointer_moved(e->pointer.x, e->pointer.y, now); break;
    case EVENT_WHEEL: input_wheel(e->wheel.direction, now); break;
    case EVENT_BUTTON:
        if (e->button.state == KEY_RELEASED) input_released(e->button.button, true, e->button.x, e->button.y, now);
        else input_pressed(e->button.button, true, e->button.x, e->button.y, now);
        break;
    case EVENT_KEY:
        if (e->key.state == KEY_RELEASED) input_released(e->key.key, false, 0, 0, now);
        else input_pressed(e->key.key, false, 0, 0, now);
        break;
    default: break;
    }
}

static void pointer_moved(const InputEvent *e) {
    // Once the pointer comes back in, the shape last set no longer counts as shown.
    if (e->pointer.crossing == CROSSING_ENTERED) g_app.shown_cursor = CURSOR_FORGOTTEN;
    // Event positions minus the client origin give window positions: x 500 with client_x 120
    // becomes 380.
    ui_set_pointer_window(e->pointer.x - e->window->client_x, e->pointer.y - e->window->client_y);
    update_pointer_position();
    HitResult hit = hit_test(interaction.pointer_window[0], interaction.pointer_window[1]);
    u32 canvas = ui_find(ElementId::CANVAS);
    // Must run before ui_set_hovered replaces the old hovered node. During a press the canvas is
    // not told, because the drag goes on outside it.
    if (interaction.hovered == canvas && hit.node != canvas && !interaction.pressed) canvas_pointer_left();
    ui_set_hovered(hit.node);
    // A drag keeps going to the node it started on; cursor and tooltip stay.
    if (interaction.pressed) {
        element_event(interaction.pressed, e);
        return;
    }
    // Reached only without a press, so the target that gets the wheel and the buttons stays fixed
    // for the whole drag.
    ui_set_target(interaction.hovered);
    g_app.desired_cursor = cursor_for(interaction.hovered);
    update_hover_tooltip(hit.tooltip_node, platform_microseconds());
    if (interaction.hovered) element_event(interaction.hovered, e);
}

// Keys and characters of the focused field; what the editor changed is
// applied to the value the field shows at once.
void edit_focused_field(const InputEvent *e) {
    // Looked up without a check: a field must be focused, which handle_held_input_event tests
    // before it calls.
    u32 field = interaction.focused_field;
    u8 id = ui_node(field)->element_id;
    // Tab goes from one of the New pop-up's fields to the other; it types nothing.
    if (e->type == EVENT_CHARACTER && e->character.unit == '\t' && is_new_picture_field(id)) return;
    // A path holds no control characters: Tab completes it, Enter accepts it.
    if (e->type == EVENT_CHARACTER && id == ElementId::INPUT_CHOOSER_PATH &&
        (e->character.unit < 32 || e->character.unit == 127))
        return;
    TextFieldResult r = text_field_event(e);
    if (r.repaint) mark_node_dirty(field);
    if (r.changed && id == ElementId::INPUT_TEXT_SIZE) {
        // Half-typed sizes stay as they were; a whole number is clamped.
        Span typed = text_field_text();
        i64 size = 0;
        // Six digits at most keep size below 1000000. "12" gives 1, then 12; "12a" clears digits
        // at the letter, and the size worked out so far is not used. An empty text changes
        // nothing.
        bool digits = typed.length > 0 && typed.length <= 6;
        for (i64 k = 0; digits && k < typed.length; k++) {
            digits = typed.pointer[k] >= '0' && typed.pointer[k] <= '9';
            size = size * 10 + (typed.pointer[k] - '0');
        }
        if (digits) set_text_tool_size(size);
        return;
    }
    // The chain stops at the first function that takes the field, so commit_input sees only the
    // fields that none of them claimed.
    if (r.changed && !resize_panel_input(id, text_field_text()) && !new_picture_input(id, text_field_text()) &&
        !codec_option_input(id, text_field_text()) && !file_chooser_input(id, text_field_text()))
        apply_paint_effects(commit_input(&g_paint_document.colours, &g_paint_document.tools, id, text_field_text()));
}

static bool any_button_held(void) {
    return input_held(INPUT_LEFT_BUTTON) || input_held(INPUT_MIDDLE_BUTTON) || input_held(INPUT_RIGHT_BUTTON);
}

static void button_pressed(const InputEvent *e) {
    // A further button during a drag goes to the node that holds the press and starts no press of
    // its own.
    if (interaction.pressed) {
        element_event(interaction.pressed, e);
        return;
    }
    if (!interaction.target) ui_set_target(interaction.hovered);
    if (!interaction.target) return;
    // The click that brings the window to the front must not paint.
    if (!g_app.window_focused && interaction.target == ui_find(ElementId::CANVAS)) return;
    ui_press(interaction.target);
    element_event(interaction.pressed, e);
}

// The press ends with the last button: with left and right down, letting go of left is passed on
// but keeps the press. This needs record_input to have run first, so that the button just released
// no longer counts as held.
static void button_released(const InputEvent *e) {
    if (interaction.target) element_event(interaction.target, e);
    if (!interaction.pressed || any_button_held()) return;
    // During the drag only the hovered node was followed. When it ends over another node, the
    // target and the cursor catch up here, while pressed is still there to compare with.
    if (interaction.hovered != interaction.pressed) {
        mark_node_dirty_unless_passive(interaction.hovered);
        ui_set_target(interaction.hovered);
        g_app.desired_cursor = cursor_for(interaction.hovered);
    }
    ui_release_press();
}

static void window_resized(WindowRecord *window) {
    // Layout comes before the repaint, which draws the nodes at their new places.
    ui_relayout(window->client_width, window->client_height);
    // Repainted at once, so that the window never shows a stale frame while resizing.
    reset_dirty_to_full(window->client_width, window->client_height);
    repaint(window);
}

// Only the flag is cleared. The Span is there because unless_changes_unsaved hands one to its
// action.
static void quit(Span) { g_app.running = false; }

void close_window_command(void) { unless_changes_unsaved(quit, Span{0, ""}); }

static void type_character(const InputEvent *e) {
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    text_tool_character(&target, e->character.unit);
    finish_paint_operation(&target, 0);
}

void handle_input_event(InputEvent *e) {
    debug_print_event(e);
    // An event stopped here does not reach the input table either. One that was held back comes in
    // later through handle_held_input_event, and so is traced once and recorded once.
    if (interaction.file_dialog_open || imports_hold_input(e)) return;
    handle_held_input_event(e);
}

void handle_held_input_event(InputEvent *e) {
    record_input(e, platform_microseconds());
    WindowRecord *window = e->window;
    // Hit tests compare the pointer with node places, so a layout still due is made before any
    // handler runs.
    if (layout_needed) ui_relayout(window->client_width, window->client_height);
    switch (e->type) {
    case EVENT_POINTER_MOVED: pointer_moved(e); break;
    case EVENT_BUTTON:
        if (e->button.state == KEY_RELEASED) button_released(e);
        else button_pressed(e);
        break;
    case EVENT_WHEEL:
        if (interaction.target) element_event(interaction.target, e);
        break;
    case EVENT_KEY:
        if (save_prompt_shown()) save_prompt_key(e);
        else if (question_shown()) question_key(e);
        else if (file_chooser_shown()) {
            // file_chooser_key comes first in the condition, since it may move the focus to the
            // path field and so change focused_field.
            if (!file_chooser_key(e) && interaction.focused_field) edit_focused_field(e);
        } else if (!imports_cancel_key(e)) key_event(e);
        break;
    case EVENT_CHARACTER:
        // A focused field has precedence over the text tool. While the save prompt or a question
        // is up, characters are dropped.
        if (interaction.focused_field && !save_prompt_shown() && !question_shown()) edit_focused_field(e);
        else if (text_tool_typing() && !save_prompt_shown() && !question_shown()) type_character(e);
        break;
    case EVENT_WINDOW_RESIZED:
        window_resized(window);
        g_app.placement_changed = true;
        break;
    case EVENT_WINDOW_MOVED: g_app.placement_changed = true; break;
    case EVENT_FOCUS:
        if (e->focus.gained) reset_dirty_to_full(window->client_width, window->client_height);
        else if (interaction.focused_field) {
            // Marked before the focus is cleared, while the field's index is still known.
            mark_node_dirty(interaction.focused_field);
            ui_set_focused_field(0);
        }
        break;
    case EVENT_FILES_DROPPED:
        if (!save_prompt_shown() && !file_chooser_shown()) import_dropped_files(e);
        break;
    case EVENT_WINDOW_CLOSED: close_window_command(); break;
    default: break;
    }
    // Every case above breaks instead of returning, so this runs whatever the event was.
    carry_out_app_effects();
}
