// The gradient's maths: the position of a pixel on the ramp, the dithered
// colour and the row painter the tool and the benchmark share.
#include "paint/gradient_tool.h"

#include <cmath>

#include "paint/stroke.h"

namespace {

struct Axis {
    f32 ax, ay, vx, vy, inv;  // A's centre, A to B, 1 / |AB|^2 (linear) or 1 / |AB| (radial)
};

Axis axis_of(const GradientSpec *s) {
    Axis a{f32(s->ax) + 0.5f, f32(s->ay) + 0.5f, f32(s->bx - s->ax), f32(s->by - s->ay), 0};
    const f32 length2 = a.vx * a.vx + a.vy * a.vy;
    if (length2 > 0) a.inv = s->mode == GRADIENT_RADIAL ? 1.0f / sqrtf(length2) : 1.0f / length2;
    return a;
}

// A drag of no length puts every pixel beyond the end.
f32 position_on(const Axis *a, u8 mode, f32 px, f32 py) {
    if (a->inv == 0) return 1;
    const f32 dx = px - a->ax, dy = py - a->ay;
    const f32 t = mode == GRADIENT_RADIAL ? sqrtf(dx * dx + dy * dy) * a->inv : (dx * a->vx + dy * a->vy) * a->inv;
    return t < 0 ? 0 : t > 1 ? 1 : t;
}

// Bayer's 8 x 8 order.
const u8 BAYER[8][8] = {
    {0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26}, {12, 44, 4, 36, 14, 46, 6, 38},
    {60, 28, 52, 20, 62, 30, 54, 22}, {3, 35, 11, 43, 1, 33, 9, 41},  {51, 19, 59, 27, 49, 17, 57, 25},
    {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21},
};

struct Ramp {
    i32 base[4], delta[4];  // per channel (shift 0, 8, 16, 24): start and end minus start
};

Ramp ramp_of(u32 start, u32 end) {
    Ramp r;
    for (int c = 0; c < 4; c++) {
        r.base[c] = i32((start >> (8 * c)) & 0xFF);
        r.delta[c] = i32((end >> (8 * c)) & 0xFF) - r.base[c];
    }
    return r;
}

// t16 is the position in 1/65536, 0 ... 65536.
inline u32 ramp_pixel(const Ramp *r, i32 t16, u32 threshold) {
    u32 out = 0;
    for (int c = 0; c < 4; c++) {
        const i32 v = (r->base[c] << 16) + r->delta[c] * t16 + i32(threshold);
        out |= u32(v >> 16) << (8 * c);
    }
    return out;
}

inline i32 position_16(f32 t) { return i32(t * 65536.0f + 0.5f); }

}  // namespace

f32 gradient_position(const GradientSpec *spec, i64 x, i64 y) {
    const Axis a = axis_of(spec);
    return position_on(&a, spec->mode, f32(x) + 0.5f, f32(y) + 0.5f);
}

u32 gradient_dither(i64 x, i64 y) { return u32(BAYER[y & 7][x & 7]) * 1024u + 512u; }

u32 gradient_colour(u32 start, u32 end, f32 t, i64 x, i64 y) {
    const Ramp r = ramp_of(start, end);
    return ramp_pixel(&r, position_16(t < 0 ? 0 : t > 1 ? 1 : t), gradient_dither(x, y));
}

void gradient_row(const GradientSpec *spec, i64 y, i64 x0, i64 x1, const u32 *src, u32 *dst, const u8 *mask) {
    const Axis a = axis_of(spec);
    const Ramp r = ramp_of(spec->start, spec->end);
    const u8 *bayer = BAYER[y & 7];
    // Opaque ramps over unmasked rows are stored: the blend of an opaque
    // colour is the colour.
    const bool opaque = (spec->start >> 24) == 255 && (spec->end >> 24) == 255;
    if (opaque && !mask && spec->mode == GRADIENT_LINEAR && a.inv != 0) {
        // t is linear in x along the row: the row's start and step, in 1/65536.
        const f32 py = f32(y) + 0.5f - a.ay;
        const f32 t0 = ((f32(x0) + 0.5f - a.ax) * a.vx + py * a.vy) * a.inv * 65536.0f;
        const f32 step = a.vx * a.inv * 65536.0f;
        for (i64 x = x0; x < x1; x++) {
            f32 t = t0 + f32(x - x0) * step;
            t = t < 0 ? 0 : t > 65536.0f ? 65536.0f : t;
            dst[x] = ramp_pixel(&r, i32(t + 0.5f), u32(bayer[x & 7]) * 1024u + 512u);
        }
        return;
    }
    const f32 py = f32(y) + 0.5f;
    for (i64 x = x0; x < x1; x++) {
        if (mask && !mask[x]) {
            dst[x] = src[x];
            continue;
        }
        const i32 t16 = position_16(position_on(&a, spec->mode, f32(x) + 0.5f, py));
        const u32 colour = ramp_pixel(&r, t16, u32(bayer[x & 7]) * 1024u + 512u);
        dst[x] = paint_blend(src[x], colour);
    }
}

void snap_to_15_degrees(i64 ax, i64 ay, i64 *bx, i64 *by) {
    const f64 dx = f64(*bx - ax), dy = f64(*by - ay);
    const f64 length = sqrt(dx * dx + dy * dy);
    if (length == 0) return;
    const f64 step = 3.14159265358979323846 / 12;
    const f64 angle = round(atan2(dy, dx) / step) * step;
    *bx = ax + i64(llround(length * cos(angle)));
    *by = ay + i64(llround(length * sin(angle)));
}

u32 set_gradient_mode(ToolState *tools, u8 mode) {
    if (mode > GRADIENT_RADIAL || tools->gradient_mode == mode) return 0;
    tools->gradient_mode = mode;
    return PAINT_SAVE_STATE;
}

u32 toggle_gradient_transparent(ToolState *tools) {
    tools->gradient_transparent ^= 1;
    return PAINT_SAVE_STATE;
}
