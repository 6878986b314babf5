// The canvas controller and tool switching. The tools live in code/paint and
// only report; what they report is carried out here.
#include "app/canvas_controller.h"
#include "app/settings.h"

#include "paint/paint_document.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/text_tool.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"
#include "paint/canvas_view.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/tooltip.h"
#include "ui/ui_build.h"

static_assert(u8(READOUT_COLOUR_PICK) == u8(TOOLTIP_KIND_COLOR_PICK) &&
                  u8(READOUT_SELECT_RECT) == u8(TOOLTIP_KIND_SELECT_RECT) &&
                  u8(READOUT_RESIZE) == u8(TOOLTIP_KIND_RESIZE) && u8(READOUT_SWATCH) == u8(TOOLTIP_KIND_SWATCH),
              "read-out kinds are the tooltip kinds");


// The PaintEffect bits only the application shell carries out, after the event.
static const u32 APP_EFFECTS = PAINT_SAVE_STATE | PAINT_CANVAS_SIZE | PAINT_CANVAS_REPLACED | PAINT_TITLE;
static u32 pending_app_effects;

Rect canvas_node_rect(void) {
    const UiNode *node = ui_find_node(ElementId::CANVAS);
    return node ? Rect{node->x, node->y, node->w, node->h} : Rect{0, 0, 0, 0};
}

void mark_element_dirty(u8 element_id) {
    for (i64 i = 1; i < ui_node_count(); i++)
        if (ui_node(i)->element_id == element_id) mark_node_dirty(i);
}

static void mark_colour_widgets_dirty(void) {
    for (u8 id = ElementId::GRADIENT_HUE; id <= ElementId::INPUT_HEX; id++) mark_element_dirty(id);
    for (u8 id = ElementId::BUTTON_COLOR1; id <= ElementId::BUTTON_COLOR2_RECT; id++) mark_element_dirty(id);
}

void mark_whole_window_dirty(void) {
    if (ui_node_count() == 0) return;
    const UiNode *root = ui_node(0);
    reset_dirty_to_full(root->x + root->w, root->y + root->h);
}

void sync_not_saved_warning(void) {
    const UiNode *warning = ui_find_node(ElementId::NOT_SAVED_WARNING);
    if (!warning) return;
    u8 hidden = g_canvas.modified ? 0 : NODE_A_DISABLED;
    if ((warning->flags_a & NODE_A_DISABLED) == hidden) return;
    ui_set_node_hidden(ui_find(ElementId::NOT_SAVED_WARNING), hidden != 0);
    // Showing or hiding the warning moves its neighbours in the top bar.
    ui_request_layout();
    mark_whole_window_dirty();
}

void update_pointer_position(void) {
    paint_set_pointer(&g_paint_document, interaction.pointer_window[0], interaction.pointer_window[1]);
    ui_set_pointer_canvas(g_view.pointer_canvas_x, g_view.pointer_canvas_y);
}

void apply_paint_effects(u32 effects) {
    if (effects & PAINT_VIEW_MOVED) update_pointer_position();
    if (text_tool_typing() && (effects & (PAINT_VIEW_MOVED | PAINT_SHOW_CANVAS | PAINT_SHOW_CANVAS_ZOOM |
                                          PAINT_SHOW_COLOURS | PAINT_REPAINT_WINDOW))) {
        ToolResult report = {};
        PaintTarget target = paint_target_global(&report);
        text_tool_follow(&target);
        finish_paint_operation(&target, 0);
    }
    if (effects & PAINT_SHOW_CANVAS) {
        Rect node = canvas_node_rect();
        mark_rect_dirty(node.x, node.y, node.w, node.h);
    }
    if (effects & PAINT_SHOW_CANVAS_ZOOM) mark_element_dirty(ElementId::CANVAS_ZOOM);
    if (effects & PAINT_SHOW_SELECTION) mark_element_dirty(ElementId::SELECTION_RECT);
    if (effects & PAINT_SHOW_COLOURS) mark_colour_widgets_dirty();
    if (effects & PAINT_SHOW_SWATCHES) mark_element_dirty(ElementId::SWATCH_LIST);
    if (effects & (PAINT_BECAME_MODIFIED | PAINT_CANVAS_REPLACED)) sync_not_saved_warning();
    if (effects & PAINT_LAYOUT) ui_request_layout();
    if (effects & PAINT_REPAINT_WINDOW) mark_whole_window_dirty();
    pending_app_effects |= effects & APP_EFFECTS;
}

u32 take_app_effects(void) {
    u32 effects = pending_app_effects;
    pending_app_effects = 0;
    return effects;
}

// ---------------------------------------------------------------- reports

static const PointerTrack &track = g_paint_document.pointer;

u8 canvas_cursor(void) { return track.cursor; }

PaintTarget paint_target_global(ToolResult *report) {
    return paint_document_target(&g_paint_document, &canvas_overlay, canvas_node_rect(), report);
}

static void show_readout(const ToolResult *result) {
    if (result->readout == READOUT_SHOW)
        show_tooltip(result->readout_kind, result->readout_x, result->readout_y, true);
    else if (result->readout == READOUT_HIDE)
        show_tooltip(0, 0, 0, true);
}

// The canvas boxes become window rectangles at the view the operation left.
static void carry_out(const PaintTarget *target, const ToolResult *result) {
    for (u8 i = 0; i < result->changed_count; i++) {
        canvas_note_alpha(target->canvas, result->changed[i]);
        Rect r = canvas_rect_on_screen(target->view, target->canvas_node, result->changed[i]);
        mark_rect_dirty(r.x, r.y, r.w, r.h);
    }
    apply_paint_effects(result->effects);
    show_readout(result);
    if (result->cursor) paint_set_cursor(&g_paint_document, result->cursor);
    if (result->tool_request) choose_tool(result->tool_request, false);
}

void finish_paint_operation(const PaintTarget *target, u32 effects) {
    ToolResult none = {};
    ToolResult result = target->report ? *target->report : none;
    result.effects |= effects;
    carry_out(target, &result);
}

// ---------------------------------------------------------------- choosing a tool

static void mark_tool_buttons_dirty(void) {
    for (u8 id = ElementId::TOOL_BRUSH; id <= ElementId::TOOL_SHAPE; id++) mark_element_dirty(id);
}

// The new tool's preview follows the pointer at once.
static void send_synthetic_move(void) {
    u32 canvas = ui_find(ElementId::CANVAS);
    if (!canvas) return;
    InputEvent move = {};
    move.type = EVENT_POINTER_MOVED;
    const InputEntry *pointer = &input_state()->entries[INPUT_POINTER];
    move.pointer.x = pointer->a[0];
    move.pointer.y = pointer->a[1];
    canvas_event(canvas, &move);
}

void refresh_tool_preview(void) { send_synthetic_move(); }

// A tool borrowed while a key or button is held leaves an open text box as it
// is: the text is still being typed once the tool is given back.
static void switch_current_tool(u8 tool, bool borrowed = false) {
    const ToolEntry *old = tool_entry(g_tools.current_tool);
    if (old && old->reset && !(borrowed && text_tool_typing())) {
        ToolResult result = {};
        PaintTarget target = paint_target_global(&result);
        old->reset(&target);
        finish_paint_operation(&target, 0);
    }
    paint_set_current_tool(&g_paint_document, &canvas_overlay, tool);
    mark_tool_buttons_dirty();
    // The old tool's read-out goes; the synthetic move lets the new one show its own.
    show_tooltip(0, 0, 0, false);
    send_synthetic_move();
}

// The settings panels swap places inside the side column, whose own size
// stays put, so repainting the column covers both the old and the new panel.
static void show_tool_panel(void) {
    update_tool_panels(g_tools.current_tool);
    const UiNode *panel = ui_find_node(ElementId::BRUSH_SETTINGS);
    if (panel && panel->parent && ui_node(panel->parent)->parent) mark_node_dirty(ui_node(panel->parent)->parent);
}

void choose_tool(u8 tool, bool commit) {
    if (!tool_entry(tool)) return;
    if (paint_set_last_tool(&g_paint_document, tool)) apply_paint_effects(PAINT_SAVE_STATE);
    // What the old tool leaves floating as it goes (a committed text) stays
    // movable for a selection tool and is stamped for any other.
    const bool was_floating = selection_floating(&g_selection);
    if (tool != g_tools.current_tool) {
        switch_current_tool(tool);
        show_tool_panel();
    }
    if (commit && selection_floating(&g_selection) && (was_floating || !is_selection_tool(tool))) {
        ToolResult result = {};
        PaintTarget target = paint_target_global(&result);
        finish_paint_operation(&target, deselect(&target) | PAINT_REPAINT_WINDOW);
    }
}

void choose_tool_temporarily(u8 tool) {
    if (!tool_entry(tool) || tool == g_tools.current_tool) return;
    switch_current_tool(tool, true);
}

// ---------------------------------------------------------------- the controller

static CanvasEventContext event_context(void) {
    CanvasEventContext c = {};
    c.shift = input_held(INPUT_SHIFT);
    c.ctrl = input_held(INPUT_CTRL);
    c.alt = input_held(INPUT_ALT);
    c.left_button = input_held(INPUT_LEFT_BUTTON);
    c.right_button = input_held(INPUT_RIGHT_BUTTON);
    c.previous_x = track.previous_x;
    c.previous_y = track.previous_y;
    c.drag_origin_x = track.drag_origin_x;
    c.drag_origin_y = track.drag_origin_y;
    c.pan_start_x = track.pan_start_x;
    c.pan_start_y = track.pan_start_y;
    c.pan_press_x = track.pan_press_x;
    c.pan_press_y = track.pan_press_y;
    return c;
}

// The pan drag holds on to the view from the pointer's current position.
static void pan_take_hold(void) {
    paint_take_hold_of_view(&g_paint_document, interaction.pointer_window[0], interaction.pointer_window[1]);
}

static bool is_press(const InputEvent *e, u16 button) {
    return e->type == EVENT_BUTTON && e->button.state == KEY_PRESSED && e->button.button == button;
}

// Z held over the canvas borrows the colour picker; letting go gives the tool back.
static void follow_picker_key(void) {
    // A z typed into a text box is a letter.
    if (text_tool_typing()) return;
    bool z = input_held(KEY_Z), ctrl = input_held(INPUT_CTRL);
    if (z && !ctrl && g_tools.current_tool != TOOL_COLOR_PICKER) choose_tool_temporarily(TOOL_COLOR_PICKER);
    else if (g_tools.current_tool == TOOL_COLOR_PICKER && (!z || ctrl)) choose_tool(g_tools.last_tool, false);
}

// Ctrl+wheel zooms as in other paint programs; the plain wheel zooms too
// unless the settings make it scroll; Shift and a horizontal wheel pan sideways.
static WheelMove wheel_move(const InputEvent *e) {
    if (e->wheel.horizontal) return WHEEL_PAN_HORIZONTAL;
    if (input_held(INPUT_CTRL)) return WHEEL_ZOOM;
    if (input_held(INPUT_SHIFT)) return WHEEL_PAN_HORIZONTAL;
    return g_settings.wheel_zooms ? WHEEL_ZOOM : WHEEL_PAN_VERTICAL;
}

static void wheel(PaintTarget *target, const InputEvent *e) {
    f32 steps = e->wheel.steps != 0 ? e->wheel.steps : (f32)e->wheel.direction;
    canvas_wheel(&g_paint_document.view, &g_canvas, target->canvas_node, steps, wheel_move(e));
    // canvas_wheel converts the pointer before the view moves; the tools
    // need the canvas pixel that is under the pointer now.
    update_pointer_position();
    update_selection_screen_rect(target);
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::CANVAS_ZOOM);
}

static void start_middle_pan(void) {
    pan_take_hold();
    if (g_tools.current_tool != TOOL_PAN) choose_tool_temporarily(TOOL_PAN);
}

static u32 deselect_on_right_press(PaintTarget *target) {
    paint_set_grab(&g_paint_document, GRAB_NOTHING, GRAB_NOTHING);
    u32 effects = deselect(target);
    paint_let_go(&g_paint_document, &canvas_overlay);
    return effects | PAINT_SHOW_CANVAS | PAINT_SHOW_SELECTION;
}

static u32 to_current_tool(PaintTarget *target, const InputEvent *e) {
    const ToolEntry *tool = tool_entry(g_tools.current_tool);
    if (!tool || !tool->canvas_event) return 0;
    // With a handle under the pointer a stroke tool only finishes what it began.
    if (g_view.hover_target != GRAB_NOTHING && tool->stroke_tool && !g_stroke.active) return 0;
    CanvasEventContext context = event_context();
    u32 effects = tool->canvas_event(target, &context, e);
    // The pan tool's press took hold of the view.
    if (g_view.grab_target == GRAB_VIEW) pan_take_hold();
    return effects;
}

static u32 route(PaintTarget *target, const InputEvent *e) {
    if (is_press(e, BUTTON_LEFT))
        paint_track_press(&g_paint_document, interaction.pointer_window[0], interaction.pointer_window[1]);
    if (is_press(e, BUTTON_MIDDLE) && g_view.grab_target == GRAB_NOTHING) start_middle_pan();
    // Space means pan: nothing under the pointer may be highlighted or grabbed.
    u8 hover = input_held(KEY_SPACE) ? u8(GRAB_NOTHING)
                                     : grab_under_pointer(target, interaction.pointer_window[0],
                                                          interaction.pointer_window[1]);
    paint_set_grab(&g_paint_document, hover, g_view.grab_target);
    u32 effects = 0;
    if (is_press(e, BUTTON_RIGHT) && g_view.hover_target == GRAB_SELECTION_BODY &&
        is_selection_tool(g_tools.current_tool))
        effects |= deselect_on_right_press(target);
    if (is_press(e, BUTTON_LEFT) && g_view.hover_target != GRAB_NOTHING)
        paint_set_grab(&g_paint_document, g_view.hover_target, g_view.hover_target);
    if (g_view.grab_target != GRAB_NOTHING) {
        CanvasToolFn handler = grab_handler(g_view.grab_target);
        CanvasEventContext context = event_context();
        if (handler) return effects | handler(target, &context, e);
        // Nothing owns it: let go rather than stick.
        paint_set_grab(&g_paint_document, g_view.hover_target, GRAB_NOTHING);
        return effects;
    }
    if (g_view.hover_target != GRAB_NOTHING) target->report->cursor = grab_cursor(g_view.hover_target);
    return effects | to_current_tool(target, e);
}

void canvas_event(u32 canvas_node, const InputEvent *e) {
    if (!canvas_node || canvas_node >= ui_node_count()) return;
    ToolResult result = {};
    PaintTarget target = paint_target_global(&result);
    update_canvas_view(target.view, target.canvas, target.canvas_node);
    update_selection_screen_rect(&target);
    update_pointer_position();
    paint_set_cursor(&g_paint_document, CURSOR_ARROW);
    mark_element_dirty(ElementId::CURSOR_POS);
    if (e->type == EVENT_POINTER_MOVED) follow_picker_key();
    if (e->type == EVENT_WHEEL) {
        wheel(&target, e);
        finish_paint_operation(&target, 0);
        return;
    }
    finish_paint_operation(&target, route(&target, e));
    paint_track_event_done(&g_paint_document);
}

void canvas_pointer_left(void) {
    Rect square = canvas_overlay.tool_preview;
    if (rect_empty(square)) return;
    canvas_overlay.tool_preview = Rect{0, 0, 0, 0};
    ToolResult report = {};
    PaintTarget target = paint_target_global(&report);
    repaint_canvas_rect(&target, square);
    finish_paint_operation(&target, 0);
}
