// The air brush stamp: random points inside the stamp's circle, drawn from a
// generator that is seeded once and runs for the whole session, so the
// spray pattern continues from stroke to stroke.
#include <cmath>

#include "stroke.h"

// The density is typed by the user without an upper bound; beyond this many
// points one stamp saturates any stamp size while the program would stall.
static const i64 AIR_BRUSH_MAX_POINTS = (i64)1 << 16;

// Xorshift32: every bit of the state is as good as the others, so the
// value can be scaled to any range. The range is taken from the high bits
// (a multiply, not a remainder), which leaves no lattice at any size.
u32 air_brush_random(u32 *state, u32 n) {
    u32 x = *state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    *state = x;
    return (u32)(((u64)x * n) >> 32);
}

void air_brush_stamp(const StampContext *context, i64 x, i64 y) {
    i64 n = context->density;
    if (n < 1) return;
    if (n > AIR_BRUSH_MAX_POINTS) n = AIR_BRUSH_MAX_POINTS;
    Rect box;
    if (!stamp_box(context, x, y, &box)) return;
    CanvasState *canvas = context->canvas;
    u32 *pixels = canvas_pixels(canvas);
    i64 x0 = x - context->radius, y0 = y - context->radius;
    f32 r = (f32)context->radius;
    for (i64 accepted = 0; accepted < n;) {
        u32 ox = air_brush_random(context->random_state, (u32)context->size);
        u32 oy = air_brush_random(context->random_state, (u32)context->size);
        f32 dy = r - (f32)oy, dx = (f32)ox - r;
        if (sqrtf(dy * dy + dx * dx) > r) continue;
        accepted++;
        i64 px = x0 + ox, py = y0 + oy;
        if (px < box.x || py < box.y || px >= box.x + box.w || py >= box.y + box.h) continue;
        u32 *p = pixels + py * canvas->image.width + px;
        *p = context->replace_alpha ? context->colour : paint_blend(*p, context->colour);
    }
}

bool air_brush_hold(CanvasState *canvas, const ViewState *view, StrokeState *stroke, const StrokeSettings *settings,
                    ToolResult *report) {
    if (!stroke->active) return false;
    i32 s = settings->air_brush_size, r = s / 2;
    i64 x = view->pointer_canvas_x, y = view->pointer_canvas_y;
    StampContext context = {canvas, s, r, stroke->colour, 0, 0, (settings->replace_alpha & 1) != 0,
                            stroke->right_button != 0, false, settings->air_brush_density, &stroke->random_state,
                            BRUSH_SHAPE_SQUARE};
    air_brush_stamp(&context, x, y);
    report_changed(report, Rect{x - r - 1, y - r - 1, (i64)s + 2, (i64)s + 2});
    return true;
}
