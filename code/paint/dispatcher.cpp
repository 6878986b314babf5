// The canvas event dispatcher and tool switching. The small tools live in
// files of their own (pan.cpp, zoom_tool.cpp, colour_picker.cpp, stroke_tool.cpp).
#include "paint/dispatcher.h"

#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/view.h"
#include "platform/dirty_rects.h"
#include "paint/canvas_view.h"
#include "ui/hit_test.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/tooltip.h"
#include "ui/node.h"
#include "ui/ui_build.h"

// Routes canvas events and gathers their effects. canvas_event refreshes the view, the selection
// rectangle and the pointer position, handles the wheel itself, and gives the rest to route, which
// serves an ongoing grab first and the current tool otherwise. Handlers return effect bits;
// apply_paint_effects acts on some and leaves others in g_dispatch.app_effects. Switching tools
// sends a made-up pointer move back through canvas_event, so that function can run inside itself.
DispatchState g_dispatch = {0, 0, 0, 0, 0, 0, 0, 0, POINTER_ARROW, 0};
StrokeState g_stroke = stroke_state_initial();

enum : u16 { KEY_SPACE = 32, KEY_Z = 'Z' };

Rect canvas_node_rect(void) {
    const UiNode *node = ui_find_node(ElementId::CANVAS);
    return node ? Rect{node->x, node->y, node->w, node->h} : Rect{0, 0, 0, 0};
}

void mark_element_dirty(u8 element_id) {
    // Node 0 is the root and is skipped. The loop goes on after a match, so several nodes with one
    // id are all marked.
    for (i64 i = 1; i < ui_node_count(); i++)
        if (ui_node(i)->element_id == element_id) mark_node_dirty(i);
}

void mark_colour_widgets_dirty(void) {
    // Both loops rely on the order of ElementId: an id inserted between the end points is
    // repainted too.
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
    // Holds the flag bit itself rather than 0 or 1, so it can be compared directly with the masked
    // flags. When they agree, the layout and full repaint are skipped.
    u8 hidden = g_canvas.modified ? 0 : NODE_A_DISABLED;
    if ((warning->flags_a & NODE_A_DISABLED) == hidden) return;
    ui_set_node_hidden(ui_find(ElementId::NOT_SAVED_WARNING), hidden != 0);
    // Showing or hiding the warning moves its neighbours in the top bar.
    ui_request_layout();
    mark_whole_window_dirty();
}

void apply_paint_effects(u32 effects) {
    if (effects & (PAINT_BECAME_MODIFIED | PAINT_CANVAS_REPLACED)) sync_not_saved_warning();
    if (effects & PAINT_LAYOUT) ui_request_layout();
    if (effects & PAINT_REPAINT_WINDOW) mark_whole_window_dirty();
    const u32 for_the_shell = PAINT_SAVE_STATE | PAINT_CANVAS_SIZE | PAINT_CANVAS_REPLACED | PAINT_TITLE;
    // Or-ed in, so the bits of several events add up instead of the last event winning.
    g_dispatch.app_effects |= effects & for_the_shell;
}

PaintTarget paint_target_global(void) {
    return PaintTarget{&g_canvas, &g_view, &g_tools, &g_selection, &g_colours, &canvas_overlay, canvas_node_rect()};
}

// The two positions use different units: the previous one is in canvas pixels, the drag origin in
// window pixels.
CanvasEventContext canvas_event_context(void) {
    return CanvasEventContext{input_held(INPUT_SHIFT), input_held(INPUT_CTRL), input_held(INPUT_ALT),
                              g_dispatch.previous_x,   g_dispatch.previous_y,  g_dispatch.drag_origin_x,
                              g_dispatch.drag_origin_y};
}

void update_pointer_position(void) {
    g_view.pointer_window_x = interaction.pointer_window[0];
    g_view.pointer_window_y = interaction.pointer_window[1];
    // The conversion reads g_view, so the view must be up to date before this is called.
    update_pointer_canvas_position(&g_view, &g_canvas);
    ui_set_pointer_canvas(g_view.pointer_canvas_x, g_view.pointer_canvas_y);
}

// ---------------------------------------------------------------- choosing a tool

static void mark_tool_buttons_dirty(void) {
    for (u8 id = ElementId::TOOL_BRUSH; id <= ElementId::TOOL_COLOR_PICKER; id++) mark_element_dirty(id);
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

static void switch_current_tool(u8 tool) {
    const ToolEntry *old = tool_entry(g_tools.current_tool);
    // Runs while current_tool still names the old tool.
    if (old && old->reset) old->reset();
    // Must be set before the synthetic move: that move reaches follow_picker_key, which would
    // otherwise see the old tool and switch again without end.
    g_tools.current_tool = tool;
    canvas_overlay.tool_preview = Rect{0, 0, 0, 0};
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
    // The column is two levels above the panel. A parent index of 0 ends the climb, so the root is
    // never marked here.
    if (panel && panel->parent && ui_node(panel->parent)->parent) mark_node_dirty(ui_node(panel->parent)->parent);
}

void choose_tool(u8 tool, bool commit) {
    if (!tool_entry(tool)) return;
    // last_tool is the lasting choice and current_tool the one in use, so they are compared
    // separately. With the brush chosen and the picker borrowed, choosing the brush again saves
    // nothing but still switches back.
    if (tool != g_tools.last_tool) {
        g_tools.last_tool = tool;
        g_dispatch.app_effects |= PAINT_SAVE_STATE;
    }
    if (tool != g_tools.current_tool) {
        switch_current_tool(tool);
        show_tool_panel();
    }
    // Done even when the tool did not change, so choosing the same tool again also settles a
    // floating selection.
    if (commit && selection_floating(&g_selection)) {
        PaintTarget target = paint_target_global();
        apply_paint_effects(deselect(&target) | PAINT_REPAINT_WINDOW);
    }
}

// Leaves last_tool and the settings panel alone, which is what lets choose_tool return to the
// lasting choice later.
void choose_tool_temporarily(u8 tool) {
    if (!tool_entry(tool) || tool == g_tools.current_tool) return;
    switch_current_tool(tool);
}

// ---------------------------------------------------------------- the dispatcher

static bool is_selection_tool(u8 tool) { return tool >= TOOL_SELECT_RECT && tool <= TOOL_SELECT_FILL; }

static bool over_handle(i64 x, i64 y, const CanvasHandle *h) {
    // The right and bottom edges are outside: a handle at x 10 with width 8 covers 10 to 17.
    return (h->visible & 1) && x >= h->x && x < h->x + h->w && y >= h->y && y < h->y + h->h;
}

static u8 hover_test(const PaintTarget *target) {
    i64 x = interaction.pointer_window[0], y = interaction.pointer_window[1];
    // While a selection tool has a selection, the canvas handles are not tested at all, so they
    // cannot be grabbed through it.
    if (is_selection_tool(g_tools.current_tool) && has_selection(&g_tools))
        return pointer_on_selection_body(target, x, y) ? GRAB_SELECTION_BODY : GRAB_NOTHING;
    // Where handles overlap, the lowest number wins.
    for (u8 n = HANDLE_TOP_LEFT; n <= HANDLE_BOTTOM_RIGHT; n++)
        if (over_handle(x, y, canvas_handle(&g_view, n))) return n;
    return GRAB_NOTHING;
}

// The shape that tells what a press would take hold of, indexed by grab target.
static const u8 grab_cursors[GRAB_SELECTION_BODY + 1] = {
    POINTER_ARROW, POINTER_MOVE, POINTER_ARROW,
    POINTER_RESIZE_NWSE, POINTER_RESIZE_NS, POINTER_RESIZE_NESW, POINTER_RESIZE_WE,
    POINTER_RESIZE_WE, POINTER_RESIZE_NESW, POINTER_RESIZE_NS, POINTER_RESIZE_NWSE,
    POINTER_MOVE,
};

static CanvasToolFn grab_handler(u8 target) {
    if (target == GRAB_VIEW) return pan_drag_event;
    if (target >= HANDLE_TOP_LEFT && target <= HANDLE_BOTTOM_RIGHT) return canvas_handle_event;
    if (target == GRAB_SELECTION_BODY) return selection_body_event;
    return nullptr;
}

static bool is_press(const InputEvent *e, u16 button) {
    return e->type == EVENT_BUTTON && e->button.state == KEY_PRESSED && e->button.button == button;
}

// Z held over the canvas borrows the colour picker; letting go gives the tool back.
static void follow_picker_key(void) {
    // Ctrl rules the picker out, so Ctrl+Z does not borrow it and pressing Ctrl while Z is down
    // gives the tool back. If the picker is itself the lasting choice, the return finds nothing to
    // change.
    bool z = input_held(KEY_Z), ctrl = input_held(INPUT_CTRL);
    if (z && !ctrl && g_tools.current_tool != TOOL_COLOR_PICKER) choose_tool_temporarily(TOOL_COLOR_PICKER);
    else if (g_tools.current_tool == TOOL_COLOR_PICKER && (!z || ctrl)) choose_tool(g_tools.last_tool, false);
}

static void wheel(PaintTarget *target, const InputEvent *e) {
    canvas_wheel(&g_view, &g_canvas, target->canvas_node, e->wheel.direction, input_held(INPUT_SHIFT),
                 input_held(INPUT_CTRL));
    // canvas_wheel converts the pointer before the view moves; the tools
    // need the canvas pixel that is under the pointer now.
    update_pointer_position();
    // canvas_event computed this rectangle before the wheel moved the view.
    update_selection_screen_rect(target);
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::CANVAS_ZOOM);
}

static void start_middle_pan(void) {
    // Comes before the switch because switching sends a pointer move through the dispatcher at
    // once, and that move must find the hold already taken.
    pan_take_hold();
    if (g_tools.current_tool != TOOL_PAN) choose_tool_temporarily(TOOL_PAN);
}

static u32 deselect_on_right_press(PaintTarget *target) {
    // route carries on after this call; with both cleared, the same press goes on to the selection
    // tool instead of a grab handler.
    g_view.hover_target = g_view.grab_target = GRAB_NOTHING;
    u32 effects = deselect(target);
    g_selection.drag = Rect{0, 0, 0, 0};
    canvas_overlay.drag_rect = Rect{0, 0, 0, 0};
    mark_element_dirty(ElementId::CANVAS);
    mark_element_dirty(ElementId::SELECTION_RECT);
    return effects;
}

static u32 to_current_tool(PaintTarget *target, const InputEvent *e) {
    const ToolEntry *tool = tool_entry(g_tools.current_tool);
    if (!tool || !tool->canvas_event) return 0;
    // With a handle under the pointer a stroke tool only finishes what it began.
    if (g_view.hover_target != GRAB_NOTHING && tool->stroke_tool && !g_stroke.active) return 0;
    CanvasEventContext context = canvas_event_context();
    return tool->canvas_event(target, &context, e);
}

static u32 route(PaintTarget *target, const InputEvent *e) {
    if (is_press(e, BUTTON_LEFT)) {
        // Recorded before any handler runs, so the handler of the press already sees its own
        // origin.
        g_dispatch.drag_origin_x = interaction.pointer_window[0];
        g_dispatch.drag_origin_y = interaction.pointer_window[1];
    }
    if (is_press(e, BUTTON_MIDDLE) && g_view.grab_target == GRAB_NOTHING) start_middle_pan();
    // Space means pan: nothing under the pointer may be highlighted or grabbed.
    g_view.hover_target = input_held(KEY_SPACE) ? u8(GRAB_NOTHING) : hover_test(target);
    u32 effects = 0;
    if (is_press(e, BUTTON_RIGHT) && g_view.hover_target == GRAB_SELECTION_BODY &&
        is_selection_tool(g_tools.current_tool))
        effects |= deselect_on_right_press(target);
    // hover_target is worked out again at each event, while grab_target persists, so a drag keeps
    // its owner when the pointer leaves the handle.
    if (is_press(e, BUTTON_LEFT) && g_view.hover_target != GRAB_NOTHING) g_view.grab_target = g_view.hover_target;
    // A grab takes the event whole: the current tool does not see it, and the cursor choice below
    // is skipped.
    if (g_view.grab_target != GRAB_NOTHING) {
        CanvasToolFn handler = grab_handler(g_view.grab_target);
        CanvasEventContext context = canvas_event_context();
        if (handler) return effects | handler(target, &context, e);
        g_view.grab_target = GRAB_NOTHING;  // nothing owns it: let go rather than stick
        return effects;
    }
    // The upper bound keeps the index inside grab_cursors.
    if (g_view.hover_target != GRAB_NOTHING && g_view.hover_target <= GRAB_SELECTION_BODY)
        g_dispatch.cursor = grab_cursors[g_view.hover_target];
    return effects | to_current_tool(target, e);
}

void canvas_event(u32 canvas_node, const InputEvent *e) {
    if (!canvas_node || canvas_node >= ui_node_count()) return;
    PaintTarget target = paint_target_global();
    // The order matters: the selection rectangle and the pointer conversion both depend on the
    // view brought up to date here.
    update_canvas_view(&g_view, &g_canvas, target.canvas_node);
    update_selection_screen_rect(&target);
    update_pointer_position();
    // The shape is chosen afresh at each event, so one left by an earlier hover does not linger.
    g_dispatch.cursor = POINTER_ARROW;
    mark_element_dirty(ElementId::CURSOR_POS);
    // Precedes route, so the move is handled by the tool that the key state calls for.
    if (e->type == EVENT_POINTER_MOVED) follow_picker_key();
    if (e->type == EVENT_WHEEL) {
        wheel(&target, e);
        return;
    }
    apply_paint_effects(route(&target, e));
    // Stored after routing, so a tool sees the step between two events: moving from canvas x 10 to
    // 14, it gets 10 as previous and 14 as current. Wheel events return earlier and leave these
    // values as they were.
    g_dispatch.previous_x = g_view.pointer_canvas_x;
    g_dispatch.previous_y = g_view.pointer_canvas_y;
}
