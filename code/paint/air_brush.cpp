// The air brush stamp: random points inside the stamp's circle, drawn from a
// generator that is seeded once and runs for the whole session, so the
// spray pattern continues from stroke to stroke.
#include <cmath>

#include "stroke.h"

// The density is typed by the user without an upper bound; beyond this many
// points one stamp saturates any stamp size while the program would stall.
static const i64 AIR_BRUSH_MAX_POINTS = (i64)1 << 16;

u32 air_brush_random(u32 *state, u32 n) {
    *state = *state * 321u + 1u;
    u32 v = *state ^ (*state << 13);
    u32 t = v * (v * v * 15731u + 789221u);
    u32 u = t + 1376312589u;
    return n == 0 ? 0 : u % n;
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
