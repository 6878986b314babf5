// The stroke tools' sizes as the brush size field, the wheel over it and the
// [ and ] keys change them, and the brush's tip.
#pragma once
#include "paint/tool_state.h"

// steps steps from size: one pixel a step up to 10 px, then a tenth of the
// size rounded up (and back down by the same), so 1 ... BRUSH_MAX_SIZE
// takes a few dozen steps either way.
i32 stepped_brush_size(i32 size, i32 steps);

// The current stroke tool's size (brush, air brush or eraser) moved by steps;
// PAINT_SAVE_STATE when it changed, 0 for another tool or at the end.
u32 step_stroke_tool_size(ToolState *tools, i32 steps);

// A size typed into the brush size field; 0 when the text is no number.
u32 type_brush_size(ToolState *tools, Span text);

// The brush's tip (BRUSH_SHAPE_*); 0 when it was that already.
u32 set_brush_shape(ToolState *tools, i32 shape);
