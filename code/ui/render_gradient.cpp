// Linear gradients between two pixels, down rows or across columns. All four
// channels are interpolated in 32-bit floats and truncated; the sliders of the
// colour panel show these exact values.
#include "ui/render.h"

#include <cstring>

static u32 lerp_pixel(u32 c0, u32 c1, f32 t) {
    u32 out = 0;
    for (u32 shift = 0; shift < 32; shift += 8) {
        i32 a = i32((c0 >> shift) & 0xFF), b = i32((c1 >> shift) & 0xFF);
        f32 v = f32(b - a) * t + f32(a);
        out |= (u32(i32(v)) & 0xFF) << shift;
    }
    return out;
}

// lo <= hi. Differences go through u64 so that no pair of i64 ends can overflow.
// Ends that coincide would divide by zero; that single row or column is c0.
static u32 gradient_at(i64 p, i64 lo, i64 hi, u32 c0, u32 c1) {
    if (p <= lo) return c0;
    if (p > hi) return c1;
    f32 step = 1.0f / f32(u64(hi) - u64(lo));
    return lerp_pixel(c0, c1, step * f32(u64(p) - u64(lo)));
}

// The gradient runs from the lower end to the higher one, colours following.
static void order_ends(i64 *p0, i64 *p1, u32 *c0, u32 *c1) {
    if (*p1 >= *p0) return;
    i64 p = *p0;
    *p0 = *p1;
    *p1 = p;
    u32 c = *c0;
    *c0 = *c1;
    *c1 = c;
}

static bool both_clear(u32 c0, u32 c1) { return (c0 >> 24) == 0 && (c1 >> 24) == 0; }

void fill_vertical_gradient(Surface *surface, Rect clip, Rect r, i64 y0, i64 y1, u32 c0, u32 c1) {
    order_ends(&y0, &y1, &c0, &c1);
    if (both_clear(c0, c1)) return;
    Rect area = clip_to_surface(surface, clip, r);
    u32 *row = surface->pixels + (area.y * surface->width + area.x);
    for (i64 y = area.y; y < area.y + area.h; y++, row += surface->width)
        paint_span(row, area.w, gradient_at(y, y0, y1, c0, c1));
}

// Column colours are worked out once per chunk and reused down every row,
// in a stack buffer because drawing never allocates.
static constexpr i64 GRADIENT_CHUNK = 256;

static void gradient_columns(u32 *out, i64 x, i64 count, i64 x0, i64 x1, u32 c0, u32 c1) {
    for (i64 i = 0; i < count; i++) out[i] = gradient_at(x + i, x0, x1, c0, c1);
}

static void paint_pixels(u32 *row, const u32 *colours, i64 count) {
    for (i64 i = 0; i < count; i++) {
        u32 alpha = colours[i] >> 24;
        if (alpha == 255)
            row[i] = colours[i];
        else if (alpha != 0)
            row[i] = blend_pixel(row[i], colours[i]);
    }
}

void fill_horizontal_gradient(Surface *surface, Rect clip, Rect r, i64 x0, i64 x1, u32 c0, u32 c1) {
    order_ends(&x0, &x1, &c0, &c1);
    if (both_clear(c0, c1)) return;
    Rect area = clip_to_surface(surface, clip, r);
    u32 colours[GRADIENT_CHUNK];
    for (i64 done = 0; done < area.w; done += GRADIENT_CHUNK) {
        i64 n = area.w - done < GRADIENT_CHUNK ? area.w - done : GRADIENT_CHUNK;
        gradient_columns(colours, area.x + done, n, x0, x1, c0, c1);
        u32 *row = surface->pixels + (area.y * surface->width + area.x + done);
        for (i64 j = 0; j < area.h; j++, row += surface->width) paint_pixels(row, colours, n);
    }
}

void fill_horizontal_gradient_opaque(Surface *surface, Rect clip, Rect r, i64 x0, i64 x1, u32 c0,
                                     u32 c1) {
    order_ends(&x0, &x1, &c0, &c1);
    Rect area = clip_to_surface(surface, clip, r);
    if (area.w <= 0) return;
    u32 *first = surface->pixels + (area.y * surface->width + area.x);
    gradient_columns(first, area.x, area.w, x0, x1, c0, c1);
    u32 *row = first;
    for (i64 j = 1; j < area.h; j++) {
        row += surface->width;
        memcpy(row, first, size_t(area.w) * 4);
    }
}
