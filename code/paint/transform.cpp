// Scaling and turning the floating picture: the shape maths, the two
// resamplers and the drag of its handles.
#include "transform.h"

#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "foundation/hash.h"
#include "foundation/log.h"
#include "image_ops.h"
#include "selection.h"
#include "tools.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

const f64 PI = 3.14159265358979323846;
const f64 TURN_STEP = PI / 12;  // 15 degrees
// Shapes are whole pixels wide; a bound that lands within this of a pixel
// edge is taken to be on it, so float noise adds no column.
const f64 EDGE_SLACK = 1e-7;

// Cosine and sine, exact at quarter turns (quarter 0-3), quarter -1 otherwise,
// so a turn by 90 degrees maps pixels onto pixels.
struct Turn {
    f64 c, s;
    int quarter;
};

Turn turn_of(f64 angle) {
    f64 q = angle / (PI / 2), r = std::nearbyint(q);
    if (std::fabs(q - r) < 1e-9 && std::fabs(r) < 1e9) {
        static const f64 cs[4][2] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
        int k = int(std::fmod(r, 4.0));
        if (k < 0) k += 4;
        return Turn{cs[k][0], cs[k][1], k};
    }
    return Turn{std::cos(angle), std::sin(angle), -1};
}

f64 clamp_f64(f64 v, f64 lo, f64 hi) { return v < lo ? lo : v > hi ? hi : v; }

// ---------------------------------------------------------------- bilinear

// Weights in 128ths: fine enough for 8-bit channels, and a channel times a
// weight still fits the 16-bit lanes.
const u32 WEIGHT_ONE = 128, WEIGHT_SHIFT = 7;

// a to b by f / 128, two channels at a time.
inline u32 lerp_pixel(u32 a, u32 b, u32 f) {
    const u32 g = WEIGHT_ONE - f;
    u32 rb = (((a & 0xFF00FFu) * g + (b & 0xFF00FFu) * f + 0x400040u) >> WEIGHT_SHIFT) & 0xFF00FFu;
    u32 ag = ((((a >> 8) & 0xFF00FFu) * g + ((b >> 8) & 0xFF00FFu) * f + 0x400040u) >> WEIGHT_SHIFT) & 0xFF00FFu;
    return rb | (ag << 8);
}

inline bool same_alpha(u32 p00, u32 p01, u32 p10, u32 p11) {
    return ((p00 ^ p01) | (p00 ^ p10) | (p00 ^ p11)) >> 24 == 0;
}

// Where the four neighbours' alpha differs, each colour counts by its share
// of the alpha, so transparent pixels lend no colour; the sums are kept
// whole so a faint edge keeps its colour too.
inline u32 mix_premultiplied(u32 p00, u32 p01, u32 p10, u32 p11, u32 fx, u32 fy) {
    const u32 gx = WEIGHT_ONE - fx, gy = WEIGHT_ONE - fy;
    const u32 pixels[4] = {p00, p01, p10, p11};
    const u32 weights[4] = {gx * gy, fx * gy, gx * fy, fx * fy};  // sum 1 << 14
    u32 alpha = 0, sums[3] = {0, 0, 0};
    for (int i = 0; i < 4; i++) {
        const u32 w = weights[i] * (pixels[i] >> 24);
        alpha += w;
        for (int c = 0; c < 3; c++) sums[c] += w * (pixels[i] >> (8 * c) & 0xFFu);
    }
    const u32 a = (alpha + (1u << 13)) >> 14;
    if (a == 0) return 0;
    u32 out = a << 24;
    for (int c = 0; c < 3; c++) out |= ((sums[c] + alpha / 2) / alpha) << (8 * c);
    return out;
}

inline u32 mix4(u32 p00, u32 p01, u32 p10, u32 p11, u32 fx, u32 fy) {
    if (same_alpha(p00, p01, p10, p11)) return lerp_pixel(lerp_pixel(p00, p01, fx), lerp_pixel(p10, p11, fx), fy);
    return mix_premultiplied(p00, p01, p10, p11, fx, fy);
}

// Two pixels side by side in each of two rows, equal alpha: all four
// channels at once, in 16-bit lanes.
inline u32 mix_pairs(const u32 *top, const u32 *bottom, u32 fx, u32 fy) {
#if defined(__SSE2__)
    // a + (b - a) * f / 128: the differences and their products fit signed 16 bits.
    const __m128i zero = _mm_setzero_si128();
    const __m128i t = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)top), zero);
    const __m128i b = _mm_unpacklo_epi8(_mm_loadl_epi64((const __m128i *)bottom), zero);
    const __m128i dy = _mm_mullo_epi16(_mm_sub_epi16(b, t), _mm_set1_epi16(short(fy)));
    const __m128i v = _mm_add_epi16(t, _mm_srai_epi16(dy, WEIGHT_SHIFT));
    const __m128i d = _mm_sub_epi16(_mm_srli_si128(v, 8), v);
    const __m128i h = _mm_add_epi16(v, _mm_srai_epi16(_mm_mullo_epi16(d, _mm_set1_epi16(short(fx))), WEIGHT_SHIFT));
    return u32(_mm_cvtsi128_si32(_mm_packus_epi16(h, zero)));
#else
    return lerp_pixel(lerp_pixel(top[0], top[1], fx), lerp_pixel(bottom[0], bottom[1], fx), fy);
#endif
}

// 32.32 fixed point along a row.
const i64 ONE = i64(1) << 32, HALF = i64(1) << 31;

i64 fixed(f64 v) { return i64(std::llround(v * f64(ONE))); }

// The indices i in [0, count) for which start + i * step may lie in
// [0, limit), a pixel wider each side than the float estimate: the pixels
// outside are surely off the picture, those inside are checked one by one.
void inside_span(i64 start, i64 step, i64 limit, i64 count, i64 *lo, i64 *hi) {
    if (step == 0) {
        const bool inside = start >= 0 && start < limit;
        *lo = 0;
        *hi = inside ? count : 0;
        return;
    }
    f64 a = -f64(start) / f64(step), b = (f64(limit) - f64(start)) / f64(step);
    if (step < 0) std::swap(a, b);
    *lo = i64(clamp_f64(std::floor(a) - 1, 0, f64(count)));
    *hi = i64(clamp_f64(std::ceil(b) + 1, 0, f64(count)));
}

}  // namespace

bool shape_square_to_pixels(const FloatShape *shape) { return turn_of(shape->angle).quarter >= 0; }

void shape_inverse(const FloatShape *shape, i64 ow, i64 oh, f64 x, f64 y, f64 *u, f64 *v) {
    Turn t = turn_of(shape->angle);
    f64 dx = x - shape->cx, dy = y - shape->cy;
    f64 lx = t.c * dx + t.s * dy, ly = -t.s * dx + t.c * dy;
    *u = lx * f64(ow) / shape->w + f64(ow) / 2;
    *v = ly * f64(oh) / shape->h + f64(oh) / 2;
}

Rect shape_bounds(const FloatShape *shape) {
    Turn t = turn_of(shape->angle);
    f64 hw = shape->w / 2, hh = shape->h / 2;
    f64 ex = std::fabs(t.c) * hw + std::fabs(t.s) * hh, ey = std::fabs(t.s) * hw + std::fabs(t.c) * hh;
    i64 x0 = i64(std::floor(shape->cx - ex + EDGE_SLACK)), x1 = i64(std::ceil(shape->cx + ex - EDGE_SLACK));
    i64 y0 = i64(std::floor(shape->cy - ey + EDGE_SLACK)), y1 = i64(std::ceil(shape->cy + ey - EDGE_SLACK));
    return Rect{x0, y0, max_i64(1, x1 - x0), max_i64(1, y1 - y0)};
}

namespace {

// Rows j0 ... j1 - 1 of the output. Each output pixel's centre maps back
// into the picture and the four pixels around that point mix; along a row
// the mapping only adds a step. Along pixel edges the picture ends sharply:
// the neighbours are held to it at its edges and outside it the output is
// transparent. Turned otherwise, the picture fades out over half a pixel
// beyond its edge, mixed with transparent neighbours, so the edge is smooth.
void transform_rows(const u32 *source, i64 ow, i64 oh, const FloatShape *shape, Rect bounds, u32 *out, i64 j0,
                    i64 j1) {
    const Turn t = turn_of(shape->angle);
    const bool soft = t.quarter < 0;
    const i64 rim = soft ? HALF : 0, reach = soft ? 1 : 0;
    const f64 kx = f64(ow) / shape->w, ky = f64(oh) / shape->h;
    const i64 du = fixed(t.c * kx), dv = fixed(-t.s * ky);
    for (i64 j = j0; j < j1; j++) {
        f64 px = f64(bounds.x) + 0.5 - shape->cx, py = f64(bounds.y + j) + 0.5 - shape->cy;
        i64 u = fixed((t.c * px + t.s * py) * kx + f64(ow) / 2);
        i64 v = fixed((-t.s * px + t.c * py) * ky + f64(oh) / 2);
        u32 *row = out + j * bounds.w;
        i64 lo, hi, lo_v, hi_v;
        inside_span(u + rim, du, (ow + reach) * ONE, bounds.w, &lo, &hi);
        inside_span(v + rim, dv, (oh + reach) * ONE, bounds.w, &lo_v, &hi_v);
        lo = max_i64(lo, lo_v);
        hi = max_i64(lo, min_i64(hi, hi_v));
        memset(row, 0, size_t(lo) * 4);
        memset(row + hi, 0, size_t(bounds.w - hi) * 4);
        u += lo * du;
        v += lo * dv;
        for (i64 i = lo; i < hi; i++, u += du, v += dv) {
            if (u + rim < 0 || v + rim < 0 || ((u + rim) >> 32) >= ow + reach || ((v + rim) >> 32) >= oh + reach) {
                row[i] = 0;
                continue;
            }
            const i64 su = u - HALF, sv = v - HALF;
            const i64 x = su >> 32, y = sv >> 32;
            const u32 fx = u32((su >> (32 - WEIGHT_SHIFT)) & (WEIGHT_ONE - 1));
            const u32 fy = u32((sv >> (32 - WEIGHT_SHIFT)) & (WEIGHT_ONE - 1));
            if (x >= 0 && y >= 0 && x + 1 < ow && y + 1 < oh) {
                const u32 *p = source + y * ow + x;
                row[i] = same_alpha(p[0], p[1], p[ow], p[ow + 1])
                             ? mix_pairs(p, p + ow, fx, fy)
                             : mix_premultiplied(p[0], p[1], p[ow], p[ow + 1], fx, fy);
                continue;
            }
            if (soft) {
                const auto at = [&](i64 px, i64 py) -> u32 {
                    return px >= 0 && py >= 0 && px < ow && py < oh ? source[py * ow + px] : 0;
                };
                row[i] = mix4(at(x, y), at(x + 1, y), at(x, y + 1), at(x + 1, y + 1), fx, fy);
                continue;
            }
            const i64 x0 = max_i64(x, 0), x1 = min_i64(x + 1, ow - 1);
            const u32 *r0 = source + max_i64(y, 0) * ow, *r1 = source + min_i64(y + 1, oh - 1) * ow;
            row[i] = mix4(r0[x0], r0[x1], r1[x0], r1[x1], fx, fy);
        }
    }
}

}  // namespace

// A large picture is shared out in bands of rows to a few threads, so a
// drag keeps up with the pointer; a thread that cannot start leaves its
// band to this one.
void transform_bilinear(const u32 *source, i64 ow, i64 oh, const FloatShape *shape, Rect bounds, u32 *out) {
    enum : i64 { BAND_PIXELS = 1 << 18, MOST_THREADS = 4 };
    const i64 bands = clamp_i64(bounds.w * bounds.h / BAND_PIXELS, 1, MOST_THREADS);
    std::thread helpers[MOST_THREADS];
    bool started[MOST_THREADS] = {};
    const i64 rows = (bounds.h + bands - 1) / bands;
    for (i64 b = 1; b < bands; b++) {
        const i64 j0 = min_i64(b * rows, bounds.h), j1 = min_i64(j0 + rows, bounds.h);
        try {
            helpers[b] = std::thread(transform_rows, source, ow, oh, shape, bounds, out, j0, j1);
            started[b] = true;
        } catch (...) {
            transform_rows(source, ow, oh, shape, bounds, out, j0, j1);
        }
    }
    transform_rows(source, ow, oh, shape, bounds, out, 0, min_i64(rows, bounds.h));
    for (i64 b = 1; b < bands; b++)
        if (started[b]) helpers[b].join();
}

bool transform_quality(const u32 *source, i64 ow, i64 oh, const FloatShape *shape, Rect bounds, u32 *out) {
    const i64 w = i64(shape->w), h = i64(shape->h);
    const Turn t = turn_of(shape->angle);
    const bool exact = t.quarter >= 0 && bounds.w == (t.quarter & 1 ? h : w) && bounds.h == (t.quarter & 1 ? w : h);
    if (exact && t.quarter == 0 && w == ow && h == oh) {
        memcpy(out, source, size_t(w * h * 4));
        return true;
    }
    if (exact && t.quarter == 0) return resample_pixels(source, ow, oh, out, w, h);
    const u32 *scaled = source;
    u32 *scratch = nullptr;
    if (w != ow || h != oh) {
        scratch = (u32 *)mem_alloc(u64(w) * u64(h) * 4);
        if (!scratch || !resample_pixels(source, ow, oh, scratch, w, h)) {
            mem_free(scratch);
            return false;
        }
        scaled = scratch;
    }
    if (!exact) {
        transform_bilinear(scaled, w, h, shape, bounds, out);  // turning only: the size is w x h already
    } else if (t.quarter == 2) {
        for (i64 i = 0, n = w * h; i < n; i++) out[i] = scaled[n - 1 - i];
    } else {
        rotate_pixels(scaled, out, w, h, t.quarter == 1);
    }
    mem_free(scratch);
    return true;
}

FloatShape clamp_shape(FloatShape s) {
    const f64 most = f64(IMAGE_MAX_SIDE);
    s.w = clamp_f64(std::nearbyint(s.w), 1, most);
    s.h = clamp_f64(std::nearbyint(s.h), 1, most);
    // A turned shape covers more than its own size: it shrinks, keeping its
    // proportions, until the pixels it covers make an image.
    for (int i = 0; i < 64; i++) {
        Rect b = shape_bounds(&s);
        u64 bytes;
        if (image_bytes(b.w, b.h, &bytes)) break;
        f64 f = std::fmin(std::sqrt(f64(IMAGE_MAX_PIXELS) / (f64(b.w) * f64(b.h))), most / f64(max_i64(b.w, b.h)));
        s.w = std::fmax(1, std::floor(s.w * f * 0.999));
        s.h = std::fmax(1, std::floor(s.h * f * 0.999));
    }
    // Upright or quarter-turned, the edges sit on pixel edges.
    Turn t = turn_of(s.angle);
    if (t.quarter >= 0) {
        f64 bw = t.quarter & 1 ? s.h : s.w, bh = t.quarter & 1 ? s.w : s.h;
        s.cx = std::nearbyint(s.cx - bw / 2) + bw / 2;
        s.cy = std::nearbyint(s.cy - bh / 2) + bh / 2;
    }
    return s;
}

static const i8 handle_sides[8][2] = {{-1, -1}, {0, -1}, {1, -1}, {-1, 0}, {1, 0}, {-1, 1}, {0, 1}, {1, 1}};

FloatShape drag_shape(const FloatShape *start, const ShapeDrag *d) {
    FloatShape s = *start;
    if (d->handle == TRANSFORM_ROTATE) {
        f64 a0 = std::atan2(d->press_y - s.cy, d->press_x - s.cx);
        f64 a1 = std::atan2(d->press_y + d->dy - s.cy, d->press_x + d->dx - s.cx);
        f64 a = s.angle + (a1 - a0);
        if (d->snap_angle) a = std::nearbyint(a / TURN_STEP) * TURN_STEP;
        a = std::fmod(a, 2 * PI);
        if (a < 0) a += 2 * PI;
        s.angle = a >= 2 * PI - 1e-12 ? 0 : a;
        return clamp_shape(s);
    }
    const f64 sx = handle_sides[d->handle][0], sy = handle_sides[d->handle][1];
    const Turn t = turn_of(s.angle);
    const f64 lx = t.c * d->dx + t.s * d->dy, ly = -t.s * d->dx + t.c * d->dy;
    const f64 k = d->about_centre ? 2 : 1;
    f64 w = start->w + sx * lx * k, h = start->h + sy * ly * k;
    if (d->keep_aspect) {
        f64 fx = w / start->w, fy = h / start->h;
        f64 f = sx != 0 && sy != 0 ? (std::fabs(fx - 1) >= std::fabs(fy - 1) ? fx : fy) : sx != 0 ? fx : fy;
        w = start->w * f;
        h = start->h * f;
    }
    w = clamp_f64(std::nearbyint(w), 1, f64(IMAGE_MAX_SIDE));
    h = clamp_f64(std::nearbyint(h), 1, f64(IMAGE_MAX_SIDE));
    // The opposite side stays put, or the centre with ALT; a side without a
    // handle of its own grows evenly when SHIFT scales it along.
    const f64 mx = d->about_centre ? 0 : sx * (w - start->w) / 2;
    const f64 my = d->about_centre ? 0 : sy * (h - start->h) / 2;
    s.w = w;
    s.h = h;
    s.cx = start->cx + t.c * mx - t.s * my;
    s.cy = start->cy + t.s * mx + t.c * my;
    return clamp_shape(s);
}

// ---------------------------------------------------------------- handles

enum : i64 {
    HANDLE_REACH = 5,        // window pixels from a handle's centre that still take it
    ROTATE_HANDLE_GAP = 28,  // window pixels from the top edge to the rotation handle
};

void transform_handle_points(const FloatShape *shape, const ViewState *view, f64 points[TRANSFORM_HANDLES][2]) {
    const Turn t = turn_of(shape->angle);
    const f64 z = f64(view->zoom);
    // The squares sit just outside the frame, so even a small picture stays in sight.
    const f64 out = f64(TRANSFORM_HANDLE_OFFSET);
    for (int i = 0; i < TRANSFORM_HANDLES; i++) {
        f64 sx = 0, sy = -1, lx = 0, ly = -shape->h / 2 * z - f64(ROTATE_HANDLE_GAP);
        if (i < TRANSFORM_ROTATE) {
            sx = handle_sides[i][0], sy = handle_sides[i][1];
            lx = sx * (shape->w / 2 * z + out), ly = sy * (shape->h / 2 * z + out);
        }
        points[i][0] = f64(view->origin_x) + shape->cx * z + t.c * lx - t.s * ly;
        points[i][1] = f64(view->origin_y) + shape->cy * z + t.s * lx + t.c * ly;
    }
}

void transform_frame_corners(const FloatShape *shape, const ViewState *view, f64 corners[4][2]) {
    const Turn t = turn_of(shape->angle);
    const f64 z = f64(view->zoom);
    static const i8 sides[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (int i = 0; i < 4; i++) {
        f64 lx = sides[i][0] * shape->w / 2, ly = sides[i][1] * shape->h / 2;
        corners[i][0] = f64(view->origin_x) + (shape->cx + t.c * lx - t.s * ly) * z;
        corners[i][1] = f64(view->origin_y) + (shape->cy + t.s * lx + t.c * ly) * z;
    }
}

int transform_handle_at(const SelectionState *selection, const ViewState *view, i64 wx, i64 wy) {
    const TransformState *t = &selection->transform;
    if (!t->shown) return -1;
    f64 points[TRANSFORM_HANDLES][2];
    transform_handle_points(&t->frame, view, points);
    // The rotation handle first, then the corners over the edges they share.
    static const u8 order[TRANSFORM_HANDLES] = {TRANSFORM_ROTATE, 0, 2, 5, 7, 1, 3, 4, 6};
    for (u8 n : order)
        if (std::fabs(f64(wx) - points[n][0]) <= f64(HANDLE_REACH) &&
            std::fabs(f64(wy) - points[n][1]) <= f64(HANDLE_REACH))
            return n;
    return -1;
}

// The transform's shape where the picture is now: moves of the rectangle
// since the last step carry it along.
static FloatShape placed_shape(const PaintTarget *target) {
    const TransformState *t = &target->selection->transform;
    FloatShape s = t->shape;
    s.cx += f64(target->tools->selection.x - t->anchor_x);
    s.cy += f64(target->tools->selection.y - t->anchor_y);
    return s;
}

static u64 hash_pixels(const Image *image) { return hash_bytes(image->pixels, image->width * image->height * 4); }

static bool shape_matches_picture(const PaintTarget *target) {
    const TransformState *t = &target->selection->transform;
    const Image *f = &target->selection->floating;
    if (!t->active || f->pixels != t->rendered) return false;
    Rect b = shape_bounds(&t->shape);
    return b.w == f->width && b.h == f->height;
}

void place_transform_handles(PaintTarget *target) {
    SelectionState *sel = target->selection;
    TransformState *t = &sel->transform;
    const Rect &r = target->tools->selection;
    const u8 shown = selection_floating(sel) && is_selection_tool(target->tools->current_tool) && !rect_empty(r);
    // A tool held for a moment (Space, Z) hides them and gives them back.
    if (shown != t->shown) repaint_canvas_node(target);
    t->shown = shown;
    if (!t->shown) return;
    if (shape_matches_picture(target)) t->frame = placed_shape(target);
    else t->frame = FloatShape{f64(r.x) + f64(sel->floating.width) / 2, f64(r.y) + f64(sel->floating.height) / 2,
                               f64(sel->floating.width), f64(sel->floating.height), 0};
}

void forget_transform(SelectionState *selection) {
    TransformState *t = &selection->transform;
    t->active = 0;
    t->handle = 0;
    t->shown = 0;
}

// The original is the floating picture unless the transform made that
// picture itself and nothing changed it since.
static bool begin_transform(PaintTarget *target) {
    SelectionState *sel = target->selection;
    TransformState *t = &sel->transform;
    const Image *f = &sel->floating;
    const Rect &r = target->tools->selection;
    if (shape_matches_picture(target) && hash_pixels(f) == t->rendered_hash) {
        t->shape = placed_shape(target);
        t->anchor_x = r.x;
        t->anchor_y = r.y;
        return true;
    }
    if (!selection_reserve_floating(&t->original, f->width, f->height)) {
        LOG_FAULT("No memory to transform a selection of %lld x %lld pixels\n", (long long)f->width,
                  (long long)f->height);
        return false;
    }
    t->original.width = f->width;
    t->original.height = f->height;
    memcpy(t->original.pixels, f->pixels, size_t(f->width * f->height * 4));
    t->shape = FloatShape{f64(r.x) + f64(f->width) / 2, f64(r.y) + f64(f->height) / 2, f64(f->width),
                          f64(f->height), 0};
    t->anchor_x = r.x;
    t->anchor_y = r.y;
    t->rendered = f->pixels;
    t->active = 1;
    return true;
}

// The floating picture made anew for the shape; refused, with the picture
// as it was, when memory runs out.
static bool render_shape(PaintTarget *target, const FloatShape *shape, bool quality) {
    SelectionState *sel = target->selection;
    TransformState *t = &sel->transform;
    Image *f = &sel->floating;
    const Image &o = t->original;
    Rect b = shape_bounds(shape);
    if (!selection_reserve_floating(f, b.w, b.h)) {
        LOG_FAULT("No memory for a transformed selection of %lld x %lld pixels\n", (long long)b.w,
                  (long long)b.h);
        return false;
    }
    const u32 *source = (const u32 *)o.pixels;
    u32 *out = (u32 *)f->pixels;
    if (!quality || !transform_quality(source, o.width, o.height, shape, b, out))
        transform_bilinear(source, o.width, o.height, shape, b, out);
    f->width = b.w;
    f->height = b.h;
    f->flags = IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
    target->tools->selection = b;
    t->shape = *shape;
    t->anchor_x = b.x;
    t->anchor_y = b.y;
    t->rendered = f->pixels;
    if (quality) t->rendered_hash = hash_pixels(f);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return true;
}

static f64 canvas_x(const ViewState *view, i64 wx) { return f64(wx - view->origin_x) / f64(view->zoom); }
static f64 canvas_y(const ViewState *view, i64 wy) { return f64(wy - view->origin_y) / f64(view->zoom); }

static bool is_button(const InputEvent *e, u16 button, u8 state) {
    return e->type == EVENT_BUTTON && e->button.state == state && e->button.button == button;
}

u32 transform_handle_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    SelectionState *sel = target->selection;
    TransformState *t = &sel->transform;
    ViewState *view = target->view;
    if (is_button(event, BUTTON_LEFT, KEY_PRESSED)) {
        if (!selection_floating(sel) || !begin_transform(target)) {
            view->grab_target = GRAB_NOTHING;
            return 0;
        }
        t->handle = u8(view->grab_target - GRAB_TRANSFORM_FIRST + 1);
        t->before = t->shape;
        t->press_x = canvas_x(view, view->pointer_window_x);
        t->press_y = canvas_y(view, view->pointer_window_y);
        report_readout(target->report, READOUT_SELECT_RECT, view->pointer_window_x, view->pointer_window_y);
        return 0;
    }
    if (event->type == EVENT_POINTER_MOVED && t->handle) {
        const u8 handle = u8(t->handle - 1);
        const bool rotate = handle == TRANSFORM_ROTATE;
        ShapeDrag drag = {handle,
                          canvas_x(view, view->pointer_window_x) - t->press_x,
                          canvas_y(view, view->pointer_window_y) - t->press_y,
                          t->press_x,
                          t->press_y,
                          context->shift && !rotate,
                          context->alt && !rotate,
                          context->shift && rotate};
        FloatShape s = drag_shape(&t->before, &drag);
        render_shape(target, &s, false);
        report_readout(target->report, READOUT_SELECT_RECT, view->pointer_window_x, view->pointer_window_y);
        return 0;
    }
    if (is_button(event, BUTTON_LEFT, KEY_RELEASED)) {
        if (t->handle) {
            FloatShape s = t->shape;
            render_shape(target, &s, true);
            report_hide_readout(target->report);
        }
        t->handle = 0;
        view->grab_target = GRAB_NOTHING;
    }
    return 0;
}

bool cancel_transform_drag(PaintTarget *target) {
    TransformState *t = &target->selection->transform;
    if (!t->handle) return false;
    t->handle = 0;
    FloatShape s = t->before;
    render_shape(target, &s, true);
    target->view->grab_target = GRAB_NOTHING;
    report_hide_readout(target->report);
    return true;
}

void transform_readout_values(const SelectionState *selection, i64 *width, i64 *height, f64 *degrees) {
    const TransformState *t = &selection->transform;
    *width = i64(t->shape.w);
    *height = i64(t->shape.h);
    f64 d = t->shape.angle * 180 / PI;
    *degrees = d >= 359.95 ? 0 : d;
}
