// The brush stamp: a square, a hard disc or a soft disc of the stroke
// colour. A translucent colour is laid over the canvas as it was before the
// stroke, so overlapping stamps of one stroke never darken each other.
#include <cmath>

#include "stroke.h"

static void store_box(CanvasState *canvas, Rect box, u32 colour) {
    u32 *pixels = canvas_pixels(canvas);
    for (i64 y = box.y; y < box.y + box.h; y++) {
        u32 *row = pixels + y * canvas->image.width;
        for (i64 x = box.x; x < box.x + box.w; x++) row[x] = colour;
    }
}

static void blend_box_from_committed(CanvasState *canvas, Rect box, u32 colour) {
    u32 *pixels = canvas_pixels(canvas);
    for (i64 y = box.y; y < box.y + box.h; y++) {
        u32 *row = pixels + y * canvas->image.width;
        for (i64 x = box.x, end; x < box.x + box.w; x = end) {
            const u32 *before = committed_run(canvas, x, y, box.x + box.w, &end);
            for (i64 i = x; i < end; i++) row[i] = paint_blend(before[i - x], colour);
        }
    }
}

// ---------------------------------------------------------------- round tips

// How much of the colour the tip lays at distance d from its centre: all of
// it inside the hard disc; the soft one keeps its core and fades smoothly to
// nothing at the rim.
static f32 tip_coverage(u8 shape, f32 d, f32 radius) {
    if (shape == BRUSH_SHAPE_ROUND) return d <= radius - 0.25f ? 1.0f : 0.0f;
    f32 t = d / radius;
    if (t >= 1) return 0;
    if (t <= 0.3f) return 1;
    f32 u = (1 - t) / 0.7f;
    return u * u * (3 - 2 * u);
}

static u32 lerp_channel(u32 from, u32 to, f32 t) { return (u32)((f32)from + ((f32)to - (f32)from) * t + 0.5f); }

static u32 lerp_pixel(u32 from, u32 to, f32 t) {
    u32 out = 0;
    for (int shift = 0; shift <= 24; shift += 8)
        out |= lerp_channel((from >> shift) & 0xFF, (to >> shift) & 0xFF, t) << shift;
    return out;
}

// How far pixel p has come from `from` toward `to`, judged on the channel
// that differs most; 1 when they do not differ.
static f32 progress(u32 from, u32 to, u32 p) {
    i32 best = 0;
    f32 t = 1;
    for (int shift = 0; shift <= 24; shift += 8) {
        i32 a = (i32)((from >> shift) & 0xFF), b = (i32)((to >> shift) & 0xFF), c = (i32)((p >> shift) & 0xFF);
        i32 span = b > a ? b - a : a - b;
        if (span <= best) continue;
        best = span;
        t = (f32)(c - a) / (f32)(b - a);
    }
    return t;
}

// Every pixel goes from the canvas before the stroke toward what the full
// colour would make of it, as far as the tip covers it; a pixel that an
// earlier stamp of the stroke took further keeps what it has.
static void round_stamp(const StampContext *context, i64 x, i64 y, Rect box) {
    CanvasState *canvas = context->canvas;
    u32 *pixels = canvas_pixels(canvas);
    const CommittedCopy *copy = &canvas->committed;
    const u32 colour = context->colour;
    const bool store = context->replace_alpha || (colour >> 24) == 255;
    if (!store && (colour >> 24) == 0) return;
    // The box's middle: a pixel for odd sizes, a pixel corner for even ones.
    const f32 cx = (f32)(x - context->radius) + (f32)(context->size - 1) * 0.5f;
    const f32 cy = (f32)(y - context->radius) + (f32)(context->size - 1) * 0.5f;
    const f32 radius = (f32)context->size * 0.5f;
    for (i64 py = box.y; py < box.y + box.h; py++) {
        u32 *row = pixels + py * canvas->image.width;
        bool copy_row = py < copy->height;
        f32 dy = (f32)py - cy;
        for (i64 px = box.x; px < box.x + box.w; px++) {
            f32 dx = (f32)px - cx;
            f32 cover = tip_coverage(context->shape, sqrtf(dx * dx + dy * dy), radius);
            if (cover <= 0) continue;
            u32 before = copy_row && px < copy->width ? committed_pixel(canvas, px, py) : row[px];
            u32 full = store ? colour : paint_blend(before, colour);
            if (full == before) continue;
            if (cover >= 1) {
                row[px] = full;
                continue;
            }
            if (progress(before, full, row[px]) >= cover) continue;
            row[px] = lerp_pixel(before, full, cover);
        }
    }
}

void brush_stamp(const StampContext *context, i64 x, i64 y) {
    Rect box;
    if (!stamp_box(context, x, y, &box)) return;
    if (context->shape == BRUSH_SHAPE_ROUND || context->shape == BRUSH_SHAPE_SOFT) {
        round_stamp(context, x, y, box);
        return;
    }
    u32 alpha = context->colour >> 24;
    if (context->replace_alpha || alpha == 255)
        store_box(context->canvas, box, context->colour);
    else if (alpha != 0)
        blend_box_from_committed(context->canvas, box, context->colour);
}
