// The compositing rule and the row kernels built on it, plus rect clipping.
// The back buffer is opaque almost everywhere, so the kernels check a block of
// destination pixels for opacity and then run a branch-free integer loop the
// compiler turns into 16-bit vector lanes; any other block goes pixel by pixel
// through blend_pixel. Both give the same bits (tests check every input).
#include "ui/render.h"
#include "foundation/cpu.h"

#include <cwchar>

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
__attribute__((noinline)) static u32 blend_float(u32 d, u32 s) {
    const f32 k = BYTE_TO_UNIT;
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

// Over an opaque pixel, for every sa: at sa = 0 and sa = 255 the formula
// gives the destination and the source exactly. Red and blue share one
// product in 16-bit halves that cannot carry into each other (each sum is at
// most 65280); green has its own.
static inline u32 blend_opaque(u32 d, u32 s) {
    u32 sa = s >> 24, ia = 255 - sa;
    u32 rb = ((s & 0x00FF00FFu) * sa + (d & 0x00FF00FFu) * ia + 0x00FF00FFu) >> 8;
    u32 g = ((s & 0x0000FF00u) * sa + (d & 0x0000FF00u) * ia + 0x0000FF00u) >> 8;
    return 0xFF000000u | (rb & 0x00FF00FFu) | (g & 0x0000FF00u);
}

// Inlined into the row loops: the glyph and icon rows are mostly short spans
// that never reach the vector blocks. The opaque destination, the back
// buffer's usual case, is tested first and needs no further branch.
static inline u32 blend_rule(u32 destination, u32 source) {
    u32 sa = source >> 24, da = destination >> 24;
    if (da == 255) return blend_opaque(destination, source);
    if (sa == 255 || da == 0) return source;  // a clear pixel takes even a clear colour's bits
    if (sa == 0) return destination;
    return blend_float(destination, source);
}

u32 blend_pixel(u32 destination, u32 source) { return blend_rule(destination, source); }

void blend_pixel(Surface *surface, i64 x, i64 y, u32 colour) {
    u32 *p = surface->pixels + (y * surface->width + x);
    *p = blend_rule(*p, colour);
}

// ---------------------------------------------------------------- row kernels
//
// The loops below work on blocks of pixels with fixed inner trip counts: that
// is the shape the compiler vectorises at -O2. Long spans go in big blocks
// (fewer opacity checks and loop set-ups), their tails in small ones, and
// only the last few pixels one at a time. Over opaque blocks every sa takes
// the integer formula (blend_opaque), so those loops have no branches.

static constexpr i64 BIG_BLOCK = 128, SMALL_BLOCK = 16;

// The kernels read pixels as 16-bit words; the attribute tells the compiler
// that these words alias the u32 pixels.
typedef u16 __attribute__((__may_alias__)) PixelWord;

// The span functions are built twice on x86-64, for the baseline and for
// AVX2, and one is picked by the processor: the same loops, twice the lanes.
// The kernels are forced inline so that each copy compiles them for its own
// instruction set.
#define KERNEL static inline __attribute__((always_inline))

template <i64 N>
KERNEL bool block_opaque(const u32 *p) {
    u32 all = 0xFFFFFFFFu;
    for (i64 i = 0; i < N; i++) all &= p[i];
    return all >= 0xFF000000u;
}

// Long spans are filled by string stores, as memset is, which write whole
// cache lines without reading them first: that is the difference between
// memset speed and twice memset once the frame no longer fits the cache. The
// C library's wide fill does it where wchar_t is a 32-bit unit; elsewhere on
// x86-64 the instruction itself.
static constexpr i64 LIBRARY_FILL_MIN = 256;

void store_span(u32 *row, i64 count, u32 colour) {
    if constexpr (sizeof(wchar_t) == sizeof(u32)) {
        if (count >= LIBRARY_FILL_MIN) {
            wmemset((wchar_t *)row, wchar_t(colour), size_t(count));
            return;
        }
    }
#if defined(__x86_64__)
    if (sizeof(wchar_t) != sizeof(u32) && count >= LIBRARY_FILL_MIN) {
        u64 n = u64(count);
        asm volatile("rep stosl" : "+D"(row), "+c"(n) : "a"(colour) : "memory");
        return;
    }
#endif
    i64 i = 0;
    for (; i + SMALL_BLOCK <= count; i += SMALL_BLOCK)
        for (i64 k = 0; k < SMALL_BLOCK; k++) row[i + k] = colour;
    for (; i < count; i++) row[i] = colour;
}

// The per-channel constants of one colour over opaque pixels: S.c*sa + 255
// for b, g and r, and for alpha 65280 - 255*ia, so that 255*ia + it = 65280,
// whose high byte is 255.
struct ColourTerms {
    u16 ia, b, g, r, a;
};

// The one-colour kernel reads a pixel as two 16-bit words, g:b and a:r, so
// each channel's product sits in its own 16-bit lane (a sum is at most 65280
// and the lanes are as narrow as the baseline instruction set multiplies).
// Low byte of a word: (c * ia + k) >> 8; high byte: the same, left in place.
KERNEL u16 blend_word(u16 w, u16 ia, u16 k_low, u16 k_high) {
    u16 low = u16(u16((w & 0xFF) * ia + k_low) >> 8);
    u16 high = u16(u16((w >> 8) * ia + k_high) & 0xFF00);
    return u16(low | high);
}

template <i64 N>
KERNEL void blend_block_colour(u32 *p, ColourTerms t) {
    PixelWord *w = (PixelWord *)p;
#pragma GCC unroll 4
    for (i64 m = 0; m < N; m++) {
        w[2 * m] = blend_word(w[2 * m], t.ia, t.b, t.g);
        w[2 * m + 1] = blend_word(w[2 * m + 1], t.ia, t.r, t.a);
    }
}

// Blends whole blocks of N from *i on; returns with *i at the first pixel left.
template <i64 N>
KERNEL void blend_blocks_colour(u32 *row, i64 count, i64 *i, u32 colour, ColourTerms t) {
    for (; *i + N <= count; *i += N) {
        u32 *p = row + *i;
        if (block_opaque<N>(p)) {
            blend_block_colour<N>(p, t);
            continue;
        }
        for (i64 m = 0; m < N; m++) p[m] = blend_rule(p[m], colour);
    }
}

CPU_BODY void blend_colour_over_body(u32 *row, i64 count, u32 colour) {
    u16 sa = u16(colour >> 24), ia = u16(255 - sa);
    if (sa == 255) {
        store_span(row, count, colour);
        return;
    }
    ColourTerms t = {ia, u16((colour & 0xFF) * sa + 255), u16(((colour >> 8) & 0xFF) * sa + 255),
                     u16(((colour >> 16) & 0xFF) * sa + 255), u16(65280 - 255 * ia)};
    i64 i = 0;
    blend_blocks_colour<BIG_BLOCK>(row, count, &i, colour, t);
    blend_blocks_colour<SMALL_BLOCK>(row, count, &i, colour, t);
    for (; i < count; i++) row[i] = blend_rule(row[i], colour);
}
CPU_VARIANTS(blend_colour_over, (u32 * row, i64 count, u32 colour), (row, count, colour))

// Per-pixel source alpha over an opaque block, as blend_opaque does it.
template <i64 N>
KERNEL void blend_block_pixels(u32 *__restrict p, const u32 *__restrict source) {
    for (i64 m = 0; m < N; m++) p[m] = blend_opaque(p[m], source[m]);
}

template <i64 N>
KERNEL void blend_blocks_pixels(u32 *row, const u32 *source, i64 count, i64 *i) {
    for (; *i + N <= count; *i += N) {
        u32 *p = row + *i;
        const u32 *s = source + *i;
        if (block_opaque<N>(p)) {
            blend_block_pixels<N>(p, s);
            continue;
        }
        for (i64 m = 0; m < N; m++) p[m] = blend_rule(p[m], s[m]);
    }
}

CPU_BODY void blend_pixels_over_body(u32 *row, const u32 *source, i64 count) {
    i64 i = 0;
    blend_blocks_pixels<BIG_BLOCK>(row, source, count, &i);
    blend_blocks_pixels<SMALL_BLOCK>(row, source, count, &i);
    for (; i < count; i++) row[i] = blend_rule(row[i], source[i]);
}
CPU_VARIANTS(blend_pixels_over, (u32 * row, const u32 *source, i64 count), (row, source, count))

// Spans shorter than a block (glyph and
// icon rows) skip the indirect call.
void blend_span(u32 *row, i64 count, u32 colour) {
    if (count < SMALL_BLOCK) {
        for (i64 i = 0; i < count; i++) row[i] = blend_rule(row[i], colour);
        return;
    }
    blend_colour_over(row, count, colour);
}

void blend_span_pixels(u32 *row, const u32 *source, i64 count) {
    if (count < SMALL_BLOCK) {
        for (i64 i = 0; i < count; i++) row[i] = blend_rule(row[i], source[i]);
        return;
    }
    blend_pixels_over(row, source, count);
}

void paint_span(u32 *row, i64 count, u32 colour) {
    u32 alpha = colour >> 24;
    if (alpha == 255)
        store_span(row, count, colour);
    else if (alpha != 0)
        blend_span(row, count, colour);
}
