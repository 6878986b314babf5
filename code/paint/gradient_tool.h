// The gradient tool: a drag from A to B paints the start colour at A and the
// end colour at B over the selected pixels (or the whole canvas), linear or
// radial about A, with the end colours continuing beyond the ends. Colours are
// interpolated in straight RGBA, ordered-dithered so 8-bit ramps show no bands,
// and laid over the canvas with the paint blend of the other tools.
#pragma once
#include "foundation/types.h"
#include "paint/paint_target.h"

enum : u8 { GRADIENT_LINEAR = 0, GRADIENT_RADIAL = 1 };

// A and B are canvas pixels; the ramp runs between their centres.
struct GradientSpec {
    i64 ax, ay, bx, by;
    u32 start, end;  // pixels as color_to_pixel makes them
    u8 mode;         // GRADIENT_*
};

// Where pixel (x, y) lies on the ramp: 0 at A, 1 at B and beyond.
f32 gradient_position(const GradientSpec *spec, i64 x, i64 y);

// The dither threshold of pixel (x, y) in 1/65536: an 8 x 8 ordered pattern
// whose values lie strictly inside (0, 65536), so a channel never leaves the
// step it is in.
u32 gradient_dither(i64 x, i64 y);

// The ramp's pixel at position t (0 ... 1, clamped) for pixel (x, y).
u32 gradient_colour(u32 start, u32 end, f32 t, i64 x, i64 y);

// The ramp's colours blended over row y of src from x0 to x1 (exclusive) into
// dst; a non-null mask row skips the pixels it holds 0 for. The three rows are
// indexed by canvas x.
void gradient_row(const GradientSpec *spec, i64 y, i64 x0, i64 x1, const u32 *src, u32 *dst, const u8 *mask);

// B moved about A to the nearest multiple of 15 degrees, keeping the length.
void snap_to_15_degrees(i64 ax, i64 ay, i64 *bx, i64 *by);

// The panel's options; they last for the session.
void set_gradient_mode(ToolState *tools, u8 mode);
void toggle_gradient_transparent(ToolState *tools);

u32 gradient_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
