// The compositing rule and the row kernels built on it, plus rect clipping.
// The back buffer is opaque almost everywhere, so the kernels check a block of
// destination pixels for opacity and then run a branch-free integer loop the
// compiler turns into 16-bit vector lanes; any other block goes pixel by pixel
// through blend_pixel. Both give the same bits (tests check every input).
#include "ui/render.h"

// ---------------------------------------------------------------- clipping

static i64 rect_end(i64 start, i64 size) {
    i64 end;
    if (__builtin_add_overflow(start, size, &end)) return INT64_MAX;
    return end;
}

// Surface bounds come first, so every later bound lies within 0..width and the
// differences below cannot overflow.
Rect clip_to_surface(const Surface *surface, Rect clip, Rect r) {
    if (r.w <= 0 || r.h <= 0 || clip.w <= 0 || clip.h <= 0) return Rect{0, 0, 0, 0};
    i64 x0 = r.x > 0 ? r.x : 0, y0 = r.y > 0 ? r.y : 0;
    i64 x1 = rect_end(r.x, r.w), y1 = rect_end(r.y, r.h);
    if (x1 > surface->width) x1 = surface->width;
    if (y1 > surface->height) y1 = surface->height;
    if (clip.x > x0) x0 = clip.x;
    if (clip.y > y0) y0 = clip.y;
    i64 cx1 = rect_end(clip.x, clip.w), cy1 = rect_end(clip.y, clip.h);
    if (cx1 < x1) x1 = cx1;
    if (cy1 < y1) y1 = cy1;
    if (x1 <= x0 || y1 <= y0) return Rect{0, 0, 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool rects_meet(Rect a, Rect b) {
    if (a.w <= 0 || a.h <= 0 || b.w <= 0 || b.h <= 0) return false;
    return a.x < rect_end(b.x, b.w) && b.x < rect_end(a.x, a.w) && a.y < rect_end(b.y, b.h) &&
           b.y < rect_end(a.y, a.h);
}

// ---------------------------------------------------------------- the rule

// A translucent colour over a translucent pixel: 32-bit floats, with 1/255
// as the float nearest 0.003921569. The operand order is part of the result.
static u32 blend_float(u32 d, u32 s) {
    const f32 k = 0.003921569f;
    f32 fa = f32(s >> 24) * k;
    f32 oa = (1.0f - fa) * f32(d >> 24) * k + fa;
    f32 f = fa / oa;
    f32 g = 1.0f - f;
    u32 out = (u32(i32(oa * 255.0f + 0.5f)) & 0xFF) << 24;
    for (u32 shift = 0; shift < 24; shift += 8) {
        f32 sc = f32((s >> shift) & 0xFF), dc = f32((d >> shift) & 0xFF);
        out |= (u32(i32(sc * f + 0.5f + dc * g)) & 0xFF) << shift;
    }
    return out;
}

// Over an opaque pixel. At sa = 0 and sa = 255 the formula gives the
// destination and the source exactly, which lets the row kernels skip those tests.
static u32 blend_opaque(u32 d, u32 s) {
    u32 sa = s >> 24, ia = 255 - sa;
    u32 out = 0xFF000000u;
    for (u32 shift = 0; shift < 24; shift += 8) {
        u32 sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
        out |= ((sc * sa + dc * ia + 255) >> 8) << shift;
    }
    return out;
}

u32 blend_pixel(u32 destination, u32 source) {
    u32 sa = source >> 24, da = destination >> 24;
    if (sa == 255) return source;
    if (da == 0) return source;  // a transparent pixel takes even a transparent colour's bits
    if (sa == 0) return destination;
    if (da == 255) return blend_opaque(destination, source);
    return blend_float(destination, source);
}

void blend_pixel(Surface *surface, i64 x, i64 y, u32 colour) {
    u32 *p = surface->pixels + (y * surface->width + x);
    *p = blend_pixel(*p, colour);
}

// ---------------------------------------------------------------- row kernels
//
// The loops below work on blocks of BLOCK pixels with fixed inner trip counts:
// that is the shape the compiler vectorises at -O2. Within a block a pixel is
// read as two 16-bit words, g:b and a:r, so each channel's product sits in
// its own 16-bit lane: S.c*sa + D.c*(255 - sa) + 255 is at most 65280.

static constexpr i64 BLOCK = 64;

// The kernels read pixels as 16-bit words; the attribute tells the compiler
// that these words alias the u32 pixels.
typedef u16 __attribute__((__may_alias__)) PixelWord;

static bool block_opaque(const u32 *p) {
    u32 all = 0xFFFFFFFFu;
    for (i64 i = 0; i < BLOCK; i++) all &= p[i];
    return all >= 0xFF000000u;
}

void store_span(u32 *row, i64 count, u32 colour) {
    i64 i = 0;
    for (; i + BLOCK <= count; i += BLOCK)
        for (i64 k = 0; k < BLOCK; k++) row[i + k] = colour;
    for (; i < count; i++) row[i] = colour;
}

// Low byte of a word: (c * ia + k) >> 8; high byte: the same, left in place.
static inline u16 blend_word(u16 w, u16 ia, u16 k_low, u16 k_high) {
    u16 low = u16(u16((w & 0xFF) * ia + k_low) >> 8);
    u16 high = u16(u16((w >> 8) * ia + k_high) & 0xFF00);
    return u16(low | high);
}

// One colour over an opaque block; k holds the constants of b, g, r and alpha.
static void blend_block_colour(u32 *p, u16 ia, const u16 k[4]) {
    PixelWord *w = (PixelWord *)p;
    for (i64 m = 0; m < BLOCK; m++) {
        w[2 * m] = blend_word(w[2 * m], ia, k[0], k[1]);
        w[2 * m + 1] = blend_word(w[2 * m + 1], ia, k[2], k[3]);
    }
}

void blend_span(u32 *row, i64 count, u32 colour) {
    u16 sa = u16(colour >> 24), ia = u16(255 - sa);
    if (sa == 255) {
        store_span(row, count, colour);
        return;
    }
    // Per channel S.c*sa + 255 is the same for every pixel; alpha gets
    // 65280 - 255*ia so that 255*ia + it = 65280, whose high byte is 255.
    const u16 k[4] = {u16((colour & 0xFF) * sa + 255), u16(((colour >> 8) & 0xFF) * sa + 255),
                      u16(((colour >> 16) & 0xFF) * sa + 255), u16(65280 - 255 * ia)};
    i64 i = 0;
    for (; i + BLOCK <= count; i += BLOCK) {
        u32 *p = row + i;
        if (block_opaque(p)) {
            if (sa != 0) blend_block_colour(p, ia, k);
            continue;
        }
        for (i64 m = 0; m < BLOCK; m++) p[m] = blend_pixel(p[m], colour);
    }
    for (; i < count; i++) row[i] = blend_pixel(row[i], colour);
}

// Per-pixel source alpha over an opaque block; the alpha byte is set to 255.
static void blend_block_pixels(u32 *__restrict p, const u32 *__restrict source) {
    PixelWord *d = (PixelWord *)p;
    const PixelWord *s = (const PixelWord *)source;
    for (i64 m = 0; m < BLOCK; m++) {
        u16 gb = s[2 * m], ar = s[2 * m + 1];
        u16 a = u16(ar >> 8), ia = u16(255 - a);
        u16 dgb = d[2 * m], dar = d[2 * m + 1];
        u16 b = u16(u16((gb & 0xFF) * a + (dgb & 0xFF) * ia + 255) >> 8);
        u16 g = u16(u16((gb >> 8) * a + (dgb >> 8) * ia + 255) & 0xFF00);
        u16 r = u16(u16((ar & 0xFF) * a + (dar & 0xFF) * ia + 255) >> 8);
        d[2 * m] = u16(g | b);
        d[2 * m + 1] = u16(0xFF00 | r);
    }
}

void blend_span_pixels(u32 *row, const u32 *source, i64 count) {
    i64 i = 0;
    for (; i + BLOCK <= count; i += BLOCK) {
        u32 *p = row + i;
        const u32 *s = source + i;
        if (block_opaque(p)) {
            blend_block_pixels(p, s);
            continue;
        }
        for (i64 m = 0; m < BLOCK; m++) p[m] = blend_pixel(p[m], s[m]);
    }
    for (; i < count; i++) row[i] = blend_pixel(row[i], source[i]);
}

void paint_span(u32 *row, i64 count, u32 colour) {
    u32 alpha = colour >> 24;
    if (alpha == 255)
        store_span(row, count, colour);
    else if (alpha != 0)
        blend_span(row, count, colour);
}
