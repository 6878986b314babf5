// The canvas event dispatcher: every event of the CANVAS node comes here. It
// keeps the view current, handles the wheel, hands the event to whatever the
// pointer has grabbed (pan drag, canvas handle, selection body) or else to the
// current tool, and switches tools, for good or while a key or button is held.
#pragma once
#include "paint/paint_target.h"
#include "paint/stroke.h"
#include "paint/tools.h"
#include "platform/platform.h"

struct DispatchState {
    i64 previous_x, previous_y;      // pointer canvas position after the previous event
    i64 drag_origin_x, drag_origin_y;  // pointer window position at the last left press
    f32 pan_start_x, pan_start_y;    // pan offset when the pan drag took hold
    i64 pan_press_x, pan_press_y;    // pointer window position when it took hold
    u8 cursor;                       // the pointer shape the last event asked for
    // PaintEffect bits only the application shell can carry out (state file,
    // title, document); it takes them after every event and clears them.
    u32 app_effects;
};
extern DispatchState g_dispatch;
extern StrokeState g_stroke;

// Handles one event of the CANVAS node (its node index).
void canvas_event(u32 canvas_node, const InputEvent *event);

// Choosing a tool for good: it becomes the last chosen tool, and with commit a
// floating selection is stamped into the canvas first.
void choose_tool(u8 tool, bool commit);
// While a key or button is held: only the current tool changes.
void choose_tool_temporarily(u8 tool);

// The pointer's window position (kept by the input handler) in canvas pixels.
void update_pointer_position(void);

// The program's own canvas, view, tools, selection and colours, with the
// CANVAS node's current rectangle.
PaintTarget paint_target_global(void);
// The held keys and the dispatcher's positions, as the tools read them.
CanvasEventContext canvas_event_context(void);
// Carries out what the paint core can (modified read-out, layout, repaints)
// and leaves the rest in g_dispatch.app_effects.
void apply_paint_effects(u32 effects);

// ---------------------------------------------------------------- the tools of this folder
u32 stroke_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
void end_stroke(void);  // a stroke cut short still becomes one undo step
u32 zoom_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 pan_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// Grabs the view for a pan drag from the pointer's current position.
void pan_take_hold(void);
u32 pan_drag_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);  // grab 1
u32 colour_picker_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);

// ---------------------------------------------------------------- shared by the tool files
Rect canvas_node_rect(void);  // empty without a CANVAS node
void mark_colour_widgets_dirty(void);
void mark_whole_window_dirty(void);
// NOT_SAVED_WARNING shown exactly while the canvas has unsaved changes.
void sync_not_saved_warning(void);
