// Sampling a picture onto the window at an integer scale: nearest neighbour
// above zoom 1, block averages below it, optionally over the checker.
//
// This is where a repaint spends its time, so the work is shaped for the
// compiler and the memory system. Above zoom 1 a window row is built once and
// copied to the following rows that show the same picture row (and the same
// checker band); over the checker each row is composed in one pass from the
// picture and a precomputed checker pattern. Below zoom 1 the rows of a block
// are first summed column by column into 16-bit lanes, byte by byte, in loops
// with fixed inner trip counts that vectorise at -O2 (with prefetches ahead of
// the rows' streams, so the view reads the picture near the memory's speed);
// the short horizontal sums and the divisions are then done once per window
// pixel, as short vectors up to a divisor of 16.
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/cpu.h"

#include "paint/canvas_view_parts.h"

namespace {

// Source columns summed per pass below zoom 1: the lanes (8 KiB) and counts
// stay in the first-level cache while the rows of a block stream past.
constexpr i64 CHUNK_COLUMNS = 1024;
// Up to this divisor a column sum of 8-bit values fits 16 bits (255 x 257 is
// 65535) and a block of at least four pixels fits a pass.
constexpr i64 LANE_DIVISOR_LIMIT = 256;
// Window pixels per pass above zoom 1 when they are blended or composed.
constexpr i64 EXPAND_CHUNK = 512;
// Fixed inner trip count of the summing loops, in bytes.
constexpr i64 LANE_BLOCK = 32;
// Bytes ahead of the summing loop that each row is prefetched: half a pass.
constexpr i64 PREFETCH_AHEAD = CHUNK_COLUMNS * 2;
// Checker cells beyond any surface look the same and keep sums from overflowing.
constexpr i64 CELL_LIMIT = i64(1) << 40;

i64 min64(i64 a, i64 b) { return a < b ? a : b; }

// Walks the checker along one window row without dividing per pixel.
struct CheckerWalk {
    i64 cell, phase;
    u32 colour;
};

CheckerWalk checker_walk(i64 x, i64 y, i64 cell) {
    return CheckerWalk{cell, x % cell, checker_colour(x, y, cell)};
}

u32 checker_next(CheckerWalk *walk) {
    u32 colour = walk->colour;
    if (++walk->phase == walk->cell) {
        walk->phase = 0;
        walk->colour ^= CANVAS_CHECKER_LIGHT ^ CANVAS_CHECKER_DARK;
    }
    return colour;
}

// The checker repeats every two cells, so after the first period the row is
// filled by copying what is already there, doubling each time: a few memcpy
// calls instead of a short store per cell.
void store_checker_row(u32 *row, i64 x, i64 y, i64 count, i64 cell) {
    const i64 period = min64(2 * cell, count);
    CheckerWalk walk = checker_walk(x, y, cell);
    for (i64 i = 0; i < period;) {
        i64 run = min64(cell - walk.phase, period - i);
        store_span(row + i, run, walk.colour);
        i += run;
        walk.phase = 0;
        walk.colour ^= CANVAS_CHECKER_LIGHT ^ CANVAS_CHECKER_DARK;
    }
    for (i64 done = period; done < count; done *= 2) memcpy(row + done, row, size_t(min64(done, count - done)) * 4);
}

// ---------------------------------------------------------------- above zoom 1

// count window pixels from window offset u into the picture row: each source
// pixel repeated m times.
void expand_row(u32 *__restrict out, const u32 *__restrict source, i64 u, i64 count, i64 m) {
    const u32 *s = source + u / m;
    i64 i = min64(m - u % m, count);
    for (i64 k = 0; k < i; k++) out[k] = *s;
    s++;
    for (; i + m <= count; i += m, s++)
        for (i64 k = 0; k < m; k++) out[i + k] = *s;
    for (i64 k = i; k < count; k++) out[k] = *s;
}

// The source pixels (repeated m times) for count window pixels from offset u,
// pointing into the picture itself when nothing needs repeating.
const u32 *source_run(u32 *buffer, const u32 *source, i64 u, i64 count, i64 m) {
    if (m == 1) return source + u;
    expand_row(buffer, source, u, count, m);
    return buffer;
}

void blend_expanded(u32 *row, const u32 *source, i64 u, i64 count, i64 m) {
    u32 buffer[EXPAND_CHUNK];
    for (i64 done = 0; done < count; done += EXPAND_CHUNK) {
        i64 n = min64(EXPAND_CHUNK, count - done);
        blend_span_pixels(row + done, source_run(buffer, source, u + done, n, m), n);
    }
}

// The checker of one window row, one pass wide. When a pass spans whole
// periods of the checker every pass of every row starts on the same phase, so
// the pattern is made once and a row only picks its band: the other band is
// the same pattern with light and dark exchanged.
struct CheckerPass {
    u32 pattern[EXPAND_CHUNK];  // band 0 (y / cell even) from the area's left edge
    i64 length;                 // window pixels per pass
    bool periodic;              // length is a whole number of periods
};

void checker_pass_begin(CheckerPass *pass, i64 x, i64 count, i64 cell) {
    pass->periodic = 2 * cell <= EXPAND_CHUNK;
    pass->length = pass->periodic ? EXPAND_CHUNK / (2 * cell) * (2 * cell) : EXPAND_CHUNK;
    store_checker_row(pass->pattern, x, 0, min64(pass->length, count), cell);
}

// The checker's two colours are greys, so over either one every channel
// shares the term v * (255 - a) + 255 and a pixel costs two multiplications
// of channel pairs. The result is the bits blend_pixel gives over an opaque
// pixel: c = (S.c * a + v * (255 - a) + 255) >> 8, each pair's sums below
// 65536 so they never carry into each other.
static_assert((CANVAS_CHECKER_LIGHT & 0xFF) * 0x010101u == (CANVAS_CHECKER_LIGHT & 0xFFFFFF) &&
                  (CANVAS_CHECKER_DARK & 0xFF) * 0x010101u == (CANVAS_CHECKER_DARK & 0xFFFFFF),
              "checker colours are greys");

CPU_BODY u32 over_grey(u32 s, u32 grey) {
    const u32 a = s >> 24, k = grey * (255 - a) + 255;
    const u32 rb = (((s & 0x00FF00FFu) * a + k * 0x00010001u) >> 8) & 0x00FF00FFu;
    const u32 g = (((s & 0x0000FF00u) * a + (k << 8)) >> 8) & 0x0000FF00u;
    return 0xFF000000u | rb | g;
}

// One pass that reads the picture and writes the frame, as memcpy does, so
// the frame's cache misses overlap the picture's. Wider vectors are used where
// the processor has them.
CPU_BODY void compose_over_grey_body(u32 *__restrict out, const u32 *__restrict source, const u32 *__restrict pattern,
                                    u32 flip, i64 count) {
    i64 i = 0;
    for (; i + LANE_BLOCK <= count; i += LANE_BLOCK)
        for (i64 k = 0; k < LANE_BLOCK; k++) out[i + k] = over_grey(source[i + k], (pattern[i + k] ^ flip) & 0xFF);
    for (; i < count; i++) out[i] = over_grey(source[i], (pattern[i] ^ flip) & 0xFF);
}
CPU_VARIANTS(compose_over_grey,
             (u32 *__restrict out, const u32 *__restrict source, const u32 *__restrict pattern, u32 flip, i64 count),
             (out, source, pattern, flip, count))

void compose_over_checker(u32 *row, const u32 *source, CheckerPass *pass, i64 x, i64 y, i64 u, i64 count, i64 m,
                          i64 cell) {
    u32 expanded[EXPAND_CHUNK];
    const u32 flip = ((y / cell) & 1) ? CANVAS_CHECKER_LIGHT ^ CANVAS_CHECKER_DARK : 0;
    for (i64 done = 0; done < count; done += pass->length) {
        const i64 n = min64(pass->length, count - done);
        if (!pass->periodic) store_checker_row(pass->pattern, x + done, 0, n, cell);
        compose_over_grey(row + done, source_run(expanded, source, u + done, n, m), pass->pattern, flip, n);
    }
}

void draw_magnified(Surface *surface, Rect a, const PictureMapping *map, PictureMode mode, i64 cell) {
    const i64 m = map->multiplier, u = a.x - map->x;
    u32 *row = surface->pixels + (a.y * surface->width + a.x);
    CheckerPass pass;
    if (mode == PICTURE_OVER_CHECKER) checker_pass_begin(&pass, a.x, a.w, cell);
    i64 previous_source_row = -1;
    for (i64 j = 0; j < a.h; j++, row += surface->width) {
        const i64 y = a.y + j, source_row = (y - map->y) / m;
        // A blend depends on what lies beneath, which differs row by row.
        bool repeat = j > 0 && source_row == previous_source_row && mode != PICTURE_BLEND &&
                      (mode == PICTURE_STORE || y % cell != 0);
        previous_source_row = source_row;
        if (repeat) {
            memcpy(row, row - surface->width, size_t(a.w) * 4);
            continue;
        }
        const u32 *source = map->pixels + source_row * map->width;
        if (mode == PICTURE_STORE) {
            if (m == 1)
                memcpy(row, source + u, size_t(a.w) * 4);
            else
                expand_row(row, source, u, a.w, m);
            continue;
        }
        if (mode == PICTURE_OVER_CHECKER)
            compose_over_checker(row, source, &pass, a.x, y, u, a.w, m, cell);
        else
            blend_expanded(row, source, u, a.w, m);
    }
}

// ---------------------------------------------------------------- below zoom 1

// x / d for x below 2^24 and d up to 2^16 by one multiplication: with
// r = floor(2^40 / d) + 1 the error of x * r / 2^40 stays below 1 / d.
constexpr u64 reciprocal(u64 d) { return (u64(1) << 40) / d + 1; }

// Counts of visible samples vary block by block; up to a 32 x 32 block they
// find their reciprocal here instead of costing three divisions.
constexpr i64 RECIPROCAL_TABLE_SIZE = 1025;
struct ReciprocalTable {
    u64 r[RECIPROCAL_TABLE_SIZE];
};
constexpr ReciprocalTable make_reciprocals() {
    ReciprocalTable t{};
    for (i64 d = 1; d < RECIPROCAL_TABLE_SIZE; d++) t.r[d] = reciprocal(u64(d));
    return t;
}
constexpr ReciprocalTable reciprocals = make_reciprocals();

// The three or four quotients of one block by the same divisor.
struct Divider {
    u64 d, r;  // r = 0: divide outright
};

Divider divider_for(u64 d) {
    if (d < u64(RECIPROCAL_TABLE_SIZE)) return Divider{d, reciprocals.r[d]};
    if (d <= (u64(1) << 16)) return Divider{d, reciprocal(d)};
    return Divider{d, 0};
}

u64 divide(u64 x, Divider q) { return q.r ? (x * q.r) >> 40 : x / q.d; }

// The sums of one block: channels b, g, r, a; visible = samples whose alpha is
// not 0; area = samples in the block.
struct BlockSums {
    u64 channel[4];
    u64 visible, area;
};

u32 pack_channels(u64 b, u64 g, u64 r, u64 a) {
    return u32(b) | u32(g) << 8 | u32(r) << 16 | u32(a) << 24;
}

// One window pixel from its block; under is what the block is composited over.
u32 finish_block(const BlockSums *s, PictureMode mode, u32 under) {
    const u64 *c = s->channel;
    const Divider area = divider_for(s->area);
    if (mode == PICTURE_STORE)
        return pack_channels(divide(c[0], area), divide(c[1], area), divide(c[2], area), divide(c[3], area));
    if (s->visible == 0) return under;
    const Divider n = divider_for(s->visible);
    const u32 colour = pack_channels(divide(c[0], n), divide(c[1], n), divide(c[2], n), divide(c[3], area));
    return mode == PICTURE_OVER_CHECKER ? over_grey(colour, under & 0xFF) : blend_pixel(under, colour);
}

// Column sums of the rows of one block row, four byte lanes per pixel.
struct ColumnSums {
    u16 lanes[CHUNK_COLUMNS * 4];
    u16 visible[CHUNK_COLUMNS];
};

// acc += the bytes of up to four rows (acc = them for the first group, which
// saves clearing the lanes); rows past the count read as zero rows. Wider
// vectors are used where the processor has them: this loop is most of the
// time of a reduced view. The prefetches run half a pass ahead of the rows'
// streams, which the hardware alone starts too late on every pass.
template <bool ADD>
CPU_BODY void sum_rows(u16 *__restrict acc, const u8 *__restrict s0, const u8 *__restrict s1, const u8 *__restrict s2,
                       const u8 *__restrict s3, i64 n) {
    i64 i = 0;
    for (; i + LANE_BLOCK <= n; i += LANE_BLOCK) {
        if ((i & 63) == 0) {
            __builtin_prefetch(s0 + i + PREFETCH_AHEAD);
            __builtin_prefetch(s1 + i + PREFETCH_AHEAD);
            __builtin_prefetch(s2 + i + PREFETCH_AHEAD);
            __builtin_prefetch(s3 + i + PREFETCH_AHEAD);
        }
        for (i64 k = 0; k < LANE_BLOCK; k++)
            acc[i + k] = u16((ADD ? acc[i + k] : 0) + s0[i + k] + s1[i + k] + s2[i + k] + s3[i + k]);
    }
    for (; i < n; i++) acc[i] = u16((ADD ? acc[i] : 0) + s0[i] + s1[i] + s2[i] + s3[i]);
}
CPU_BODY void add_rows_body(u16 *__restrict acc, const u8 *__restrict s0, const u8 *__restrict s1,
                            const u8 *__restrict s2, const u8 *__restrict s3, i64 n) {
    sum_rows<true>(acc, s0, s1, s2, s3, n);
}
CPU_BODY void set_rows_body(u16 *__restrict acc, const u8 *__restrict s0, const u8 *__restrict s1,
                            const u8 *__restrict s2, const u8 *__restrict s3, i64 n) {
    sum_rows<false>(acc, s0, s1, s2, s3, n);
}
CPU_VARIANTS(add_rows,
             (u16 *__restrict acc, const u8 *__restrict s0, const u8 *__restrict s1, const u8 *__restrict s2,
              const u8 *__restrict s3, i64 n),
             (acc, s0, s1, s2, s3, n))
CPU_VARIANTS(set_rows,
             (u16 *__restrict acc, const u8 *__restrict s0, const u8 *__restrict s1, const u8 *__restrict s2,
              const u8 *__restrict s3, i64 n),
             (acc, s0, s1, s2, s3, n))

// A zero row stands in for the rows missing from the last group of four.
constexpr u32 zero_row[CHUNK_COLUMNS] = {};

// Samples of alpha 0 add nothing and do not count: their colour is not shown.
// Four rows at a time, so the lanes are loaded and stored once per group.
inline u32 visible_part(u32 p) { return p > 0x00FFFFFFu ? p : 0; }

// The columns from first on that the vector steps leave over, one by one.
void add_visible_columns(u16 *acc, u16 *visible, const u32 *const *rows, i64 first, i64 cols) {
    for (i64 i = first; i < cols; i++)
        for (int g = 0; g < 4; g++) {
            const u32 p = visible_part(rows[g][i]);
            visible[i] = u16(visible[i] + (p != 0));
            for (int k = 0; k < 4; k++) acc[4 * i + k] = u16(acc[4 * i + k] + ((p >> (8 * k)) & 0xFF));
        }
}

#if defined(__SSE2__)
// Four pixels of four rows a step: a sample's mask is all ones where its alpha
// is not 0; the kept bytes widen into the lanes and the masks, negative ones,
// count the visible samples.
void add_rows_visible(u16 *__restrict acc, u16 *__restrict visible, const u32 *const *rows, i64 cols) {
    const __m128i zero = _mm_setzero_si128();
    i64 i = 0;
    for (; i + 4 <= cols; i += 4) {
        __m128i low = _mm_loadu_si128((const __m128i *)(acc + 4 * i));
        __m128i high = _mm_loadu_si128((const __m128i *)(acc + 4 * i + 8));
        __m128i count = zero;
        if ((i & 15) == 0)
            for (int g = 0; g < 4; g++) __builtin_prefetch(rows[g] + i + PREFETCH_AHEAD / 4);
        for (int g = 0; g < 4; g++) {
            const __m128i p = _mm_loadu_si128((const __m128i *)(rows[g] + i));
            const __m128i shown = _mm_xor_si128(_mm_cmpeq_epi32(_mm_srli_epi32(p, 24), zero), _mm_set1_epi32(-1));
            const __m128i kept = _mm_and_si128(p, shown);
            low = _mm_add_epi16(low, _mm_unpacklo_epi8(kept, zero));
            high = _mm_add_epi16(high, _mm_unpackhi_epi8(kept, zero));
            count = _mm_add_epi32(count, shown);
        }
        _mm_storeu_si128((__m128i *)(acc + 4 * i), low);
        _mm_storeu_si128((__m128i *)(acc + 4 * i + 8), high);
        const __m128i counts = _mm_packs_epi32(count, count);
        const __m128i before = _mm_loadl_epi64((const __m128i *)(visible + i));
        _mm_storel_epi64((__m128i *)(visible + i), _mm_sub_epi16(before, counts));
    }
    add_visible_columns(acc, visible, rows, i, cols);
}
#else
void add_rows_visible(u16 *__restrict acc, u16 *__restrict visible, const u32 *const *rows, i64 cols) {
    constexpr i64 N = LANE_BLOCK / 4;
    const u32 *__restrict s0 = rows[0], *__restrict s1 = rows[1], *__restrict s2 = rows[2], *__restrict s3 = rows[3];
    u32 kept[4][N];
    i64 i = 0;
    for (; i + N <= cols; i += N) {
        for (i64 k = 0; k < N; k++) {
            kept[0][k] = visible_part(s0[i + k]);
            kept[1][k] = visible_part(s1[i + k]);
            kept[2][k] = visible_part(s2[i + k]);
            kept[3][k] = visible_part(s3[i + k]);
            visible[i + k] = u16(visible[i + k] + (kept[0][k] != 0) + (kept[1][k] != 0) + (kept[2][k] != 0) +
                                 (kept[3][k] != 0));
        }
        const u8 *b0 = (const u8 *)kept[0], *b1 = (const u8 *)kept[1], *b2 = (const u8 *)kept[2],
                 *b3 = (const u8 *)kept[3];
        for (i64 k = 0; k < LANE_BLOCK; k++) acc[4 * i + k] = u16(acc[4 * i + k] + b0[k] + b1[k] + b2[k] + b3[k]);
    }
    add_visible_columns(acc, visible, rows, i, cols);
}
#endif

void sum_columns(ColumnSums *sums, const u32 *source, i64 width, i64 rows, i64 cols, bool visible_only) {
    if (visible_only) {
        memset(sums->lanes, 0, size_t(cols) * 4 * sizeof(u16));
        memset(sums->visible, 0, size_t(cols) * sizeof(u16));
    }
    for (i64 r = 0; r < rows; r += 4) {
        const u32 *group[4];
        for (i64 g = 0; g < 4; g++) group[g] = r + g < rows ? source + (r + g) * width : zero_row;
        if (visible_only) {
            add_rows_visible(sums->lanes, sums->visible, group, cols);
            continue;
        }
        const u8 *b0 = (const u8 *)group[0], *b1 = (const u8 *)group[1], *b2 = (const u8 *)group[2],
                 *b3 = (const u8 *)group[3];
        if (r == 0)
            set_rows(sums->lanes, b0, b1, b2, b3, cols * 4);
        else
            add_rows(sums->lanes, b0, b1, b2, b3, cols * 4);
    }
}

BlockSums block_from_columns(const ColumnSums *sums, i64 first, i64 cols, i64 rows, bool visible_only) {
    const u16 *lane = sums->lanes + 4 * first;
    u32 c0 = 0, c1 = 0, c2 = 0, c3 = 0, n = 0;
    for (i64 k = 0; k < cols; k++, lane += 4) {
        c0 += lane[0];
        c1 += lane[1];
        c2 += lane[2];
        c3 += lane[3];
    }
    if (visible_only)
        for (i64 k = 0; k < cols; k++) n += sums->visible[first + k];
    return BlockSums{{c0, c1, c2, c3}, n, u64(cols * rows)};
}

#if defined(__SSE2__)
// Up to a divisor of 16 a block's sums fit 16 bits (16 x 16 x 255 is 65280):
// the four channels of a block add as one short vector, two lane pixels a
// load, and the divisions are one float multiplication for all four.
constexpr i64 SMALL_DIVISOR_LIMIT = 16;

// floor(x / n) as (x + 0.5) * (1 / n) truncated, for x up to 255 n and n up to
// 256: the true value lies at least 0.5 / n (1 / 512) from the next integer,
// and the three float roundings on values below 256 move it by less than
// 2^-13, so every quotient is exact.
struct FloatReciprocals {
    float r[SMALL_DIVISOR_LIMIT * SMALL_DIVISOR_LIMIT + 1];
};
constexpr FloatReciprocals make_float_reciprocals() {
    FloatReciprocals t{};
    for (i64 n = 1; n <= SMALL_DIVISOR_LIMIT * SMALL_DIVISOR_LIMIT; n++) t.r[n] = 1.0f / float(n);
    return t;
}
constexpr FloatReciprocals float_reciprocals = make_float_reciprocals();

// The four channel sums of cols adjacent lane pixels, in the low half.
inline __m128i lane_block_sums(const u16 *lanes, i64 cols) {
    __m128i acc = _mm_setzero_si128();
    i64 k = 0;
    for (; k + 2 <= cols; k += 2) acc = _mm_add_epi16(acc, _mm_loadu_si128((const __m128i *)(lanes + 4 * k)));
    if (k < cols) acc = _mm_add_epi16(acc, _mm_loadl_epi64((const __m128i *)(lanes + 4 * k)));
    return _mm_add_epi16(acc, _mm_srli_si128(acc, 8));
}

// The four quotients of the low half's sums, as 32-bit lanes.
inline __m128i lane_quotients(__m128i sums, __m128 inverse) {
    const __m128 v = _mm_cvtepi32_ps(_mm_unpacklo_epi16(sums, _mm_setzero_si128()));
    return _mm_cvttps_epi32(_mm_mul_ps(_mm_add_ps(v, _mm_set1_ps(0.5f)), inverse));
}

u32 pack_quotients(__m128i q) {
    const __m128i w = _mm_packs_epi32(q, q);
    return u32(_mm_cvtsi128_si32(_mm_packus_epi16(w, w)));
}

// A pass of whole blocks of an opaque view, two window pixels a step; with
// the block width known the sums unroll into a few loads and adds.
template <int D>
void store_small_blocks_of(u32 *out, const u16 *lanes, i64 blocks) {
    const __m128 inverse = _mm_set1_ps(float_reciprocals.r[D * D]);
    i64 b = 0;
    for (; b + 2 <= blocks; b += 2, lanes += 8 * D) {
        const __m128i q0 = lane_quotients(lane_block_sums(lanes, D), inverse);
        const __m128i q1 = lane_quotients(lane_block_sums(lanes + 4 * D, D), inverse);
        const __m128i w = _mm_packs_epi32(q0, q1);
        _mm_storel_epi64((__m128i *)(out + b), _mm_packus_epi16(w, w));
    }
    if (b < blocks) out[b] = pack_quotients(lane_quotients(lane_block_sums(lanes, D), inverse));
}

using StoreSmallBlocks = void (*)(u32 *, const u16 *, i64);
template <int... D>
constexpr StoreSmallBlocks store_small_table[] = {nullptr, nullptr, store_small_blocks_of<D>...};
constexpr const StoreSmallBlocks *store_small_blocks_for =
    store_small_table<2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16>;

void store_small_blocks(u32 *out, const u16 *lanes, i64 blocks, i64 d) { store_small_blocks_for[d](out, lanes, blocks); }

// One window pixel from a block of cols x rows summed in the lanes, as
// finish_block makes it.
u32 finish_small_block(const ColumnSums *sums, i64 first, i64 cols, i64 rows, PictureMode mode, u32 under) {
    const __m128i c = lane_block_sums(sums->lanes + 4 * first, cols);
    const float area = float_reciprocals.r[cols * rows];
    if (mode == PICTURE_STORE) return pack_quotients(lane_quotients(c, _mm_set1_ps(area)));
    i64 n = 0;
    for (i64 k = 0; k < cols; k++) n += sums->visible[first + k];
    if (n == 0) return under;
    const float visible = float_reciprocals.r[n];
    const u32 colour = pack_quotients(lane_quotients(c, _mm_setr_ps(visible, visible, visible, area)));
    return mode == PICTURE_OVER_CHECKER ? over_grey(colour, under & 0xFF) : blend_pixel(under, colour);
}
#else
constexpr i64 SMALL_DIVISOR_LIMIT = 0;
void store_small_blocks(u32 *, const u16 *, i64, i64) {}
u32 finish_small_block(const ColumnSums *, i64, i64, i64, PictureMode, u32 under) { return under; }
#endif

// Divisors beyond the short vectors: the block sums are wider and each
// quotient is a multiplication of its own, a cost spread over many more
// summed rows per window pixel.
void store_blocks(u32 *out, const u16 *lanes, i64 blocks, i64 d) {
    const Divider area = divider_for(u64(d * d));
    for (i64 b = 0; b < blocks; b++, lanes += 4 * d) {
        u32 c[4] = {0, 0, 0, 0};
        for (i64 k = 0; k < d; k++)
            for (int ch = 0; ch < 4; ch++) c[ch] += lanes[4 * k + ch];
        out[b] = pack_channels(divide(c[0], area), divide(c[1], area), divide(c[2], area), divide(c[3], area));
    }
}

// Blocks too large for the lanes: summed straight from the picture.
BlockSums block_direct(const PictureMapping *map, i64 c0, i64 r0, i64 cols, i64 rows, bool visible_only) {
    BlockSums s{{0, 0, 0, 0}, 0, u64(cols * rows)};
    for (i64 r = 0; r < rows; r++) {
        const u32 *p = map->pixels + (r0 + r) * map->width + c0;
        for (i64 k = 0; k < cols; k++) {
            u32 v = p[k];
            if (visible_only && (v >> 24) == 0) continue;
            s.visible++;
            for (int ch = 0; ch < 4; ch++) s.channel[ch] += (v >> (8 * ch)) & 0xFF;
        }
    }
    return s;
}

// What a block is composited over; a stored block reads nothing beneath.
u32 block_under(const u32 *out, PictureMode mode, CheckerWalk *walk) {
    if (mode == PICTURE_OVER_CHECKER) return checker_next(walk);
    return mode == PICTURE_BLEND ? *out : 0;
}

void draw_reduced(Surface *surface, Rect a, const PictureMapping *map, PictureMode mode, i64 cell) {
    const i64 d = map->divisor, u = a.x - map->x;
    const bool lanes = d <= LANE_DIVISOR_LIMIT, visible_only = mode != PICTURE_STORE;
    const i64 per_pass = lanes ? CHUNK_COLUMNS / d : a.w;
    ColumnSums sums_storage;  // 10 KiB on the stack: drawing never allocates
    ColumnSums *sums = &sums_storage;
    u32 *row = surface->pixels + (a.y * surface->width + a.x);
    for (i64 j = 0; j < a.h; j++, row += surface->width) {
        const i64 y = a.y + j, r0 = (y - map->y) * d, rows = min64(d, map->height - r0);
        CheckerWalk walk = checker_walk(a.x, y, cell);
        for (i64 done = 0; done < a.w; done += per_pass) {
            const i64 blocks = min64(per_pass, a.w - done), c0 = (u + done) * d;
            const i64 cols = min64(blocks * d, map->width - c0);
            const u32 *source = map->pixels + r0 * map->width + c0;
            if (lanes) sum_columns(sums, source, map->width, rows, cols, visible_only);
            const bool small = d <= SMALL_DIVISOR_LIMIT;
            if (lanes && mode == PICTURE_STORE && rows == d && cols == blocks * d) {
                if (small)
                    store_small_blocks(row + done, sums->lanes, blocks, d);
                else
                    store_blocks(row + done, sums->lanes, blocks, d);
                continue;
            }
            for (i64 b = 0; b < blocks; b++) {
                const i64 bc = min64(d, cols - b * d);
                u32 *out = row + done + b;
                if (small) {
                    *out = finish_small_block(sums, b * d, bc, rows, mode, block_under(out, mode, &walk));
                    continue;
                }
                BlockSums s = lanes ? block_from_columns(sums, b * d, bc, rows, visible_only)
                                    : block_direct(map, c0 + b * d, r0, bc, rows, visible_only);
                *out = finish_block(&s, mode, block_under(out, mode, &walk));
            }
        }
    }
}

Rect picture_extent(const PictureMapping *map) {
    if (map->divisor > 1)
        return Rect{map->x, map->y, (map->width + map->divisor - 1) / map->divisor,
                    (map->height + map->divisor - 1) / map->divisor};
    return Rect{map->x, map->y, map->width * map->multiplier, map->height * map->multiplier};
}

}  // namespace

void draw_picture(Surface *surface, Rect area, const PictureMapping *map, PictureMode mode,
                  i64 checker_cell) {
    if (!map->pixels || map->width <= 0 || map->height <= 0 || map->multiplier < 1 || map->divisor < 1)
        return;
    Rect extent = picture_extent(map);
    if (!rect_in_range(extent)) return;
    Rect a = clip_to_surface(surface, area, extent);
    if (a.w <= 0) return;
    i64 cell = checker_cell < 1 ? 1 : checker_cell > CELL_LIMIT ? CELL_LIMIT : checker_cell;
    if (map->divisor > 1)
        draw_reduced(surface, a, map, mode, cell);
    else
        draw_magnified(surface, a, map, mode, cell);
}
