// The gradient's maths: the position of a pixel on the ramp, the dithered
// colour and the row painter the tool and the benchmark share.
#include "paint/gradient_tool.h"

#include <cmath>

#include "paint/stroke.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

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
inline u32 ramp_channel(const Ramp *r, int c, i32 t16, u32 threshold) {
    return u32(((r->base[c] << 16) + r->delta[c] * t16 + i32(threshold)) >> 16);
}

inline u32 ramp_pixel(const Ramp *r, i32 t16, u32 threshold) {
    return ramp_channel(r, 0, t16, threshold) | (ramp_channel(r, 1, t16, threshold) << 8) |
           (ramp_channel(r, 2, t16, threshold) << 16) | (ramp_channel(r, 3, t16, threshold) << 24);
}

inline i32 position_16(f32 t) { return i32(t * 65536.0f + 0.5f); }


// Along a row the ramp is linear in x: t(x) = t0 + (x - x0) * step. Where t is
// clamped the row is one colour; between, every channel grows by a constant
// per pixel, carried in 1/2^22 steps so 4096 pixels drift by far less than one
// step. The sums wrap as unsigned numbers: inside the ramp they are the true
// values, whatever they were outside it.
const f64 FRACTION = 4194304.0;  // 2^22

u32 dither_22(const u8 *bayer, i64 x) { return u32(bayer[x & 7]) * 65536u + 32768u; }

inline u32 pixel_22(const u32 v[4], u32 threshold) {
    return ((v[0] + threshold) >> 22) | (((v[1] + threshold) >> 22) << 8) | (((v[2] + threshold) >> 22) << 16) |
           (((v[3] + threshold) >> 22) << 24);
}

// The run's pixels from x to xb one at a time, v at x.
void ramp_tail(u32 v[4], const u32 s[4], const u8 *bayer, i64 x, i64 xb, u32 *dst) {
    for (; x < xb; x++) {
        dst[x] = pixel_22(v, dither_22(bayer, x));
        for (int c = 0; c < 4; c++) v[c] += s[c];
    }
}

// Whole blocks of the run from xa, v at xa; returns where the blocks end.
// thresholds holds the row's dither twice over, so a block may start at any x.
typedef i64 (*RampRunFn)(const u32 v[4], const u32 s[4], const u32 *thresholds, i64 xa, i64 xb, u32 *dst);

#if !defined(__SSE2__)
i64 ramp_run_scalar(const u32 *, const u32 *, const u32 *, i64 xa, i64, u32 *) { return xa; }
#else
i64 ramp_run_sse2(const u32 v[4], const u32 s[4], const u32 *thresholds, i64 xa, i64 xb, u32 *dst) {
    auto lanes_of = [&](int c) {
        return _mm_setr_epi32(int(v[c]), int(v[c] + s[c]), int(v[c] + 2 * s[c]), int(v[c] + 3 * s[c]));
    };
    __m128i b = lanes_of(0), g = lanes_of(1), red = lanes_of(2), alpha = lanes_of(3);
    const __m128i sb = _mm_set1_epi32(int(4 * s[0])), sg = _mm_set1_epi32(int(4 * s[1]));
    const __m128i sr = _mm_set1_epi32(int(4 * s[2])), sa = _mm_set1_epi32(int(4 * s[3]));
    i64 x = xa;
    for (; x + 4 <= xb; x += 4) {
        const __m128i t = _mm_loadu_si128((const __m128i *)(thresholds + (x & 7)));
        const __m128i ob = _mm_srli_epi32(_mm_add_epi32(b, t), 22);
        const __m128i og = _mm_slli_epi32(_mm_srli_epi32(_mm_add_epi32(g, t), 22), 8);
        const __m128i orr = _mm_slli_epi32(_mm_srli_epi32(_mm_add_epi32(red, t), 22), 16);
        const __m128i oa = _mm_slli_epi32(_mm_srli_epi32(_mm_add_epi32(alpha, t), 22), 24);
        _mm_storeu_si128((__m128i *)(dst + x), _mm_or_si128(_mm_or_si128(ob, og), _mm_or_si128(orr, oa)));
        b = _mm_add_epi32(b, sb), g = _mm_add_epi32(g, sg), red = _mm_add_epi32(red, sr);
        alpha = _mm_add_epi32(alpha, sa);
    }
    return x;
}
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define GRADIENT_WIDE __attribute__((target("avx2")))
GRADIENT_WIDE i64 ramp_run_avx2(const u32 v[4], const u32 s[4], const u32 *thresholds, i64 xa, i64 xb, u32 *dst) {
    u32 start[4][8];
    for (int c = 0; c < 4; c++)
        for (int k = 0; k < 8; k++) start[c][k] = v[c] + u32(k) * s[c];
    __m256i b = _mm256_loadu_si256((const __m256i *)start[0]), g = _mm256_loadu_si256((const __m256i *)start[1]);
    __m256i red = _mm256_loadu_si256((const __m256i *)start[2]), alpha = _mm256_loadu_si256((const __m256i *)start[3]);
    const __m256i sb = _mm256_set1_epi32(int(8 * s[0])), sg = _mm256_set1_epi32(int(8 * s[1]));
    const __m256i sr = _mm256_set1_epi32(int(8 * s[2])), sa = _mm256_set1_epi32(int(8 * s[3]));
    // Every block starts at the same dither column.
    const __m256i t = _mm256_loadu_si256((const __m256i *)(thresholds + (xa & 7)));
    i64 x = xa;
    for (; x + 8 <= xb; x += 8) {
        const __m256i ob = _mm256_srli_epi32(_mm256_add_epi32(b, t), 22);
        const __m256i og = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(g, t), 22), 8);
        const __m256i orr = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(red, t), 22), 16);
        const __m256i oa = _mm256_slli_epi32(_mm256_srli_epi32(_mm256_add_epi32(alpha, t), 22), 24);
        _mm256_storeu_si256((__m256i *)(dst + x), _mm256_or_si256(_mm256_or_si256(ob, og), _mm256_or_si256(orr, oa)));
        b = _mm256_add_epi32(b, sb), g = _mm256_add_epi32(g, sg), red = _mm256_add_epi32(red, sr);
        alpha = _mm256_add_epi32(alpha, sa);
    }
    return x;
}
#endif

RampRunFn choose_ramp_run(void) {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    if (__builtin_cpu_supports("avx2")) return ramp_run_avx2;
#endif
#if defined(__SSE2__)
    return ramp_run_sse2;
#else
    return ramp_run_scalar;
#endif
}

const RampRunFn ramp_run = choose_ramp_run();

void linear_row(const Ramp *r, f64 t0, f64 step, const u8 *bayer, i64 x0, i64 x1, u32 *dst) {
    auto t_at = [&](i64 x) { return t0 + f64(x - x0) * step; };
    // The ramp's inside is one run [xa, xb): t moves one way along the row.
    i64 xa = x0, xb = x1;
    if (step != 0) {
        const f64 enter = step > 0 ? -t0 / step : (1 - t0) / step, leave = step > 0 ? (1 - t0) / step : -t0 / step;
        xa = enter < 0 ? x0 : enter > f64(x1 - x0) ? x1 : x0 + i64(enter);
        xb = leave < 0 ? x0 : leave > f64(x1 - x0) ? x1 : x0 + i64(leave) + 1;
    }
    auto inside = [&](i64 x) { return t_at(x) > 0 && t_at(x) < 1; };
    while (xa < x1 && !inside(xa)) xa++;
    while (xa > x0 && inside(xa - 1)) xa--;
    if (xb < xa) xb = xa;
    while (xb > xa && !inside(xb - 1)) xb--;
    while (xb < x1 && inside(xb)) xb++;
    auto end_colour = [&](f64 t) { return ramp_pixel(r, t <= 0 ? 0 : 65536, 0); };
    const u32 before = end_colour(t_at(x0)), after = end_colour(t_at(x1 - 1));
    for (i64 x = x0; x < xa; x++) dst[x] = before;
    for (i64 x = xb; x < x1; x++) dst[x] = after;
    if (xa >= xb) return;
    u32 v[4], s[4];
    for (int c = 0; c < 4; c++) {
        v[c] = u32(u64(llround((f64(r->base[c]) + f64(r->delta[c]) * t_at(xa)) * FRACTION)));
        s[c] = u32(u64(llround(f64(r->delta[c]) * step * FRACTION)));
    }
    u32 thresholds[16];
    for (int k = 0; k < 16; k++) thresholds[k] = dither_22(bayer, k);
    const i64 x = ramp_run(v, s, thresholds, xa, xb, dst);
    for (int c = 0; c < 4; c++) v[c] += u32(x - xa) * s[c];
    ramp_tail(v, s, bayer, x, xb, dst);
}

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
        const f64 py = f64(y) + 0.5 - f64(a.ay);
        const f64 t0 = ((f64(x0) + 0.5 - f64(a.ax)) * f64(a.vx) + py * f64(a.vy)) * f64(a.inv);
        linear_row(&r, t0, f64(a.vx) * f64(a.inv), bayer, x0, x1, dst);
        return;
    }
    // The positions of a chunk first, in a loop of plain arithmetic the
    // compiler can widen, then the colours.
    const f32 py = f32(y) + 0.5f;
    enum { CHUNK = 256 };
    i32 t16[CHUNK];
    for (i64 from = x0; from < x1; from += CHUNK) {
        const i64 n = min_i64(CHUNK, x1 - from);
        if (a.inv == 0) {
            for (i64 k = 0; k < n; k++) t16[k] = 65536;
        } else if (spec->mode == GRADIENT_RADIAL) {
            const f32 dy = py - a.ay;
            i64 k = 0;
#if defined(__SSE2__)
            const __m128 dy2 = _mm_set1_ps(dy * dy), inv = _mm_set1_ps(a.inv), one = _mm_set1_ps(1);
            const __m128 scale = _mm_set1_ps(65536.0f), half = _mm_set1_ps(0.5f);
            for (; k + 4 <= n; k += 4) {
                const f32 first = f32(from + k) + 0.5f - a.ax;
                const __m128 dx = _mm_add_ps(_mm_set1_ps(first), _mm_setr_ps(0, 1, 2, 3));
                const __m128 t = _mm_min_ps(_mm_mul_ps(_mm_sqrt_ps(_mm_add_ps(_mm_mul_ps(dx, dx), dy2)), inv), one);
                _mm_storeu_si128((__m128i *)(t16 + k), _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(t, scale), half)));
            }
#endif
            for (; k < n; k++) {
                const f32 dx = f32(from + k) + 0.5f - a.ax;
                const f32 t = sqrtf(dx * dx + dy * dy) * a.inv;
                t16[k] = position_16(t > 1 ? 1 : t);
            }
        } else {
            const f32 along = (py - a.ay) * a.vy;
            for (i64 k = 0; k < n; k++) {
                const f32 t = ((f32(from + k) + 0.5f - a.ax) * a.vx + along) * a.inv;
                t16[k] = position_16(t < 0 ? 0 : t > 1 ? 1 : t);
            }
        }
        for (i64 k = 0; k < n; k++) {
            const i64 x = from + k;
            if (mask && !mask[x]) {
                dst[x] = src[x];
                continue;
            }
            const u32 colour = ramp_pixel(&r, t16[k], u32(bayer[x & 7]) * 1024u + 512u);
            dst[x] = opaque ? colour : paint_blend(src[x], colour);
        }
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

void set_gradient_mode(ToolState *tools, u8 mode) {
    if (mode <= GRADIENT_RADIAL) tools->gradient_mode = mode;
}

void toggle_gradient_transparent(ToolState *tools) { tools->gradient_transparent ^= 1; }
