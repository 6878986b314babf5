// The drag of the gradient and shape tools: from the press at A to the
// release at B the result is shown from a copy of the canvas that the canvas
// view draws in the canvas's place, so the canvas itself is untouched until
// the release makes the result one undo step, and Esc or a tool change drops it.
#pragma once
#include "foundation/image.h"
#include "paint/paint_target.h"

struct ToolDrag {
    u8 active;
    u8 right_button;
    i64 ax, ay, bx, by;  // canvas pixels of the press and the pointer
    Image picture;       // the canvas with the result inside box, while the drag lasts
    Rect box;            // canvas pixels the result covers; empty before the first render
    u64 generation;      // the canvas's at the press: a change since (an undo by key) drops the drag
};

extern const ToolDrag &g_tool_drag;

// Writes the result into picture inside box, reading the canvas for the rest.
typedef void (*DragRenderFn)(const PaintTarget *target, const ToolDrag *drag, Image *picture, Rect box);

// What a drag tool adds to the drag: SHIFT's constraint on B and, for the
// drag from A to B, the canvas box the result covers and its render.
struct DragTool {
    void (*constrain)(const PaintTarget *target, i64 ax, i64 ay, i64 *bx, i64 *by);
    Rect (*area)(const PaintTarget *target, const ToolDrag *drag);
    DragRenderFn render;
};

// The canvas events of a drag tool: a left or right press starts the drag, a
// move shows it, the release of the same button commits it. A drag back onto
// its start shows nothing and commits nothing.
u32 tool_drag_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event,
                    const DragTool *tool);

// A left or right press starts the drag at the pointer; false when the copy
// of the canvas cannot be made (nothing changes then).
bool tool_drag_begin(PaintTarget *target, bool right_button);
// The pointer moved: B follows it and the result is drawn again.
void tool_drag_show(PaintTarget *target, i64 bx, i64 by, const DragTool *tool);
// The release: the result goes into the canvas as one undo step.
u32 tool_drag_commit(PaintTarget *target);
// Esc or a change of tool: the canvas shows as it is.
u32 tool_drag_cancel(PaintTarget *target);
void tool_drag_reset(PaintTarget *target);  // the reset entry of the tool table
