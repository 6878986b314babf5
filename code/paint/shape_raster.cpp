#include "paint/shape_raster.h"

#include <cmath>
#include <cstring>

#include "paint/gradient_tool.h"
#include "paint/stroke.h"

namespace {

struct Corners {
    i64 x0, y0, x1, y1;
};

Corners corners(const ShapeSpec *s) {
    return Corners{min_i64(s->ax, s->bx), min_i64(s->ay, s->by), max_i64(s->ax, s->bx), max_i64(s->ay, s->by)};
}

i32 size_of(const ShapeSpec *s) { return s->size < 1 ? 1 : s->size; }

// Coverage from the signed distance of a pixel centre to the shape's edge
// (negative inside): a pixel straddling the edge is covered by the part inside.
u8 coverage_of(f32 distance, bool hard) {
    if (hard) return distance <= 0 ? 255 : 0;
    const f32 c = 0.5f - distance;
    return c <= 0 ? 0 : c >= 1 ? 255 : u8(c * 255.0f + 0.5f);
}

f32 segment_distance(f32 px, f32 py, f32 ax, f32 ay, f32 bx, f32 by) {
    const f32 vx = bx - ax, vy = by - ay, wx = px - ax, wy = py - ay;
    const f32 length2 = vx * vx + vy * vy;
    f32 t = length2 > 0 ? (wx * vx + wy * vy) / length2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    const f32 dx = wx - t * vx, dy = wy - t * vy;
    return sqrtf(dx * dx + dy * dy);
}

// A hard line one pixel wide is the Bresenham line, so it has no doubled steps.
void thin_line(const ShapeSpec *s, Rect box, u8 *coverage) {
    LineWalk walk = line_begin(s->ax, s->ay, s->bx, s->by);
    i64 x, y;
    while (line_next(&walk, &x, &y))
        if (rect_contains(box, x, y)) coverage[(y - box.y) * box.w + (x - box.x)] = 255;
}

// Round-capped, half the size either side of the line between the centres.
void line(const ShapeSpec *s, Rect box, u8 *coverage) {
    if (s->hard_edges && size_of(s) == 1) return thin_line(s, box, coverage);
    const f32 r = f32(size_of(s)) * 0.5f;
    const f32 ax = f32(s->ax) + 0.5f, ay = f32(s->ay) + 0.5f, bx = f32(s->bx) + 0.5f, by = f32(s->by) + 0.5f;
    for (i64 y = 0; y < box.h; y++)
        for (i64 x = 0; x < box.w; x++) {
            const f32 d = segment_distance(f32(box.x + x) + 0.5f, f32(box.y + y) + 0.5f, ax, ay, bx, by);
            coverage[y * box.w + x] = coverage_of(d - r, s->hard_edges);
        }
}

// Pixel-aligned, so its edges are hard either way.
void rectangle(const ShapeSpec *s, Rect box, u8 *coverage) {
    const Corners c = corners(s);
    const i64 t = size_of(s);
    for (i64 y = 0; y < box.h; y++)
        for (i64 x = 0; x < box.w; x++) {
            const i64 px = box.x + x, py = box.y + y;
            const bool inside = px >= c.x0 && px <= c.x1 && py >= c.y0 && py <= c.y1;
            const bool edge = px - c.x0 < t || c.x1 - px < t || py - c.y0 < t || c.y1 - py < t;
            coverage[y * box.w + x] = inside && (s->filled || edge) ? 255 : 0;
        }
}

// The distance of (u, v) from the centre of an ellipse of semi-axes a and b
// to its edge, to first order: (f - 1) / |grad f| with f the normalised radius.
f32 ellipse_distance(f32 u, f32 v, f32 a, f32 b) {
    const f32 nu = u / a, nv = v / b;
    const f32 f = sqrtf(nu * nu + nv * nv);
    if (f == 0) return -(a < b ? a : b);
    const f32 gu = nu / (a * f), gv = nv / (b * f);
    return (f - 1) / sqrtf(gu * gu + gv * gv);
}

// The ellipse inscribed in the corners' box, which it never leaves.
void ellipse(const ShapeSpec *s, Rect box, u8 *coverage) {
    const Corners c = corners(s);
    const f32 a = f32(c.x1 - c.x0 + 1) * 0.5f, b = f32(c.y1 - c.y0 + 1) * 0.5f;
    const f32 cx = f32(c.x0) + a, cy = f32(c.y0) + b;
    const f32 t = f32(size_of(s));
    const bool ring = !s->filled && a > t && b > t;
    for (i64 y = 0; y < box.h; y++)
        for (i64 x = 0; x < box.w; x++) {
            const i64 px = box.x + x, py = box.y + y;
            u8 *out = &coverage[y * box.w + x];
            if (px < c.x0 || px > c.x1 || py < c.y0 || py > c.y1) {
                *out = 0;
                continue;
            }
            const f32 u = f32(px) + 0.5f - cx, v = f32(py) + 0.5f - cy;
            u8 cover = coverage_of(ellipse_distance(u, v, a, b), s->hard_edges);
            if (ring) {
                const u8 hole = coverage_of(ellipse_distance(u, v, a - t, b - t), s->hard_edges);
                cover = cover > hole ? u8(cover - hole) : 0;
            }
            *out = cover;
        }
}

}  // namespace

Rect shape_bounds(const ShapeSpec *s) {
    const Corners c = corners(s);
    const i64 reach = s->kind == SHAPE_LINE ? size_of(s) / 2 + 1 : 0;
    return Rect{c.x0 - reach, c.y0 - reach, c.x1 - c.x0 + 1 + 2 * reach, c.y1 - c.y0 + 1 + 2 * reach};
}

void shape_coverage(const ShapeSpec *s, Rect box, u8 *coverage) {
    if (rect_empty(box)) return;
    memset(coverage, 0, u64(box.w * box.h));
    if (s->kind == SHAPE_LINE) line(s, box, coverage);
    else if (s->kind == SHAPE_RECTANGLE) rectangle(s, box, coverage);
    else if (s->kind == SHAPE_ELLIPSE) ellipse(s, box, coverage);
}

void constrain_shape(u8 kind, i64 ax, i64 ay, i64 *bx, i64 *by) {
    if (kind == SHAPE_LINE) return snap_to_15_degrees(ax, ay, bx, by);
    const i64 dx = *bx - ax, dy = *by - ay;
    const i64 side = max_i64(abs_i64(dx), abs_i64(dy));
    *bx = ax + (dx < 0 ? -side : side);
    *by = ay + (dy < 0 ? -side : side);
}

u32 blend_covered(u32 pixel, u32 colour, u32 coverage) {
    if (coverage == 0) return pixel;
    const u32 alpha = ((colour >> 24) * coverage + 127) / 255;
    return paint_blend(pixel, (colour & 0x00FFFFFFu) | (alpha << 24));
}
