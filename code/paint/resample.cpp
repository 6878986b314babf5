// Separable resampling in premultiplied floating point, one pixel to a
// four-lane vector. Each source row is premultiplied and filtered across
// once, into a ring of as many rows as the vertical filter reaches, and each
// output row is the weighted sum of the ring's rows: the scratch memory is a
// few rows, never a second picture.
#include <cmath>
#include <cstring>

#include "foundation/memory.h"
#include "image_ops.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace {

#if defined(__SSE2__)
struct Lanes {
    __m128 v;
};
inline Lanes lanes_zero() { return Lanes{_mm_setzero_ps()}; }
inline Lanes lanes_add(Lanes a, Lanes b) { return Lanes{_mm_add_ps(a.v, b.v)}; }
inline Lanes lanes_scale(Lanes a, f32 w) { return Lanes{_mm_mul_ps(a.v, _mm_set1_ps(w))}; }
inline void lanes_store(f32 *p, Lanes a) { _mm_storeu_ps(p, a.v); }
inline Lanes lanes_load(const f32 *p) { return Lanes{_mm_loadu_ps(p)}; }

// The alpha lane (lane 3) spread to all four, and the colour lanes only.
inline __m128 alpha_lanes(__m128 v) { return _mm_shuffle_ps(v, v, 0xFF); }
inline __m128 colour_mask(void) { return _mm_castsi128_ps(_mm_set_epi32(0, -1, -1, -1)); }

// Memory order b, g, r, a; the colour lanes premultiplied, in 0 ... 255.
// Alpha stays in the vector: a lane-3 factor of 1 keeps it as it is.
inline Lanes premultiplied(u32 pixel) {
    __m128i zero = _mm_setzero_si128();
    __m128i wide = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128((int)pixel), zero), zero);
    __m128 v = _mm_cvtepi32_ps(wide);
    __m128 factor = _mm_mul_ps(alpha_lanes(v), _mm_set1_ps(1.0f / 255.0f));
    factor = _mm_or_ps(_mm_and_ps(factor, colour_mask()), _mm_andnot_ps(colour_mask(), _mm_set1_ps(1.0f)));
    return Lanes{_mm_mul_ps(v, factor)};
}

inline __m128 premultiplied_lanes(__m128i wide) {
    __m128 v = _mm_cvtepi32_ps(wide);
    __m128 factor = _mm_mul_ps(alpha_lanes(v), _mm_set1_ps(1.0f / 255.0f));
    factor = _mm_or_ps(_mm_and_ps(factor, colour_mask()), _mm_andnot_ps(colour_mask(), _mm_set1_ps(1.0f)));
    return _mm_mul_ps(v, factor);
}

// A row of pixels premultiplied into four floats each, four pixels a load.
void premultiply_row(const u32 *row, i64 count, f32 *out) {
    __m128i zero = _mm_setzero_si128();
    i64 x = 0;
    for (; x + 4 <= count; x += 4) {
        __m128i p = _mm_loadu_si128((const __m128i *)(row + x));
        __m128i lo = _mm_unpacklo_epi8(p, zero), hi = _mm_unpackhi_epi8(p, zero);
        _mm_storeu_ps(out + x * 4, premultiplied_lanes(_mm_unpacklo_epi16(lo, zero)));
        _mm_storeu_ps(out + x * 4 + 4, premultiplied_lanes(_mm_unpackhi_epi16(lo, zero)));
        _mm_storeu_ps(out + x * 4 + 8, premultiplied_lanes(_mm_unpacklo_epi16(hi, zero)));
        _mm_storeu_ps(out + x * 4 + 12, premultiplied_lanes(_mm_unpackhi_epi16(hi, zero)));
    }
    for (; x < count; x++) _mm_storeu_ps(out + x * 4, premultiplied(row[x]).v);
}

// Back to straight alpha with a refined reciprocal, branch-free; alpha below
// one half is transparent black.
inline u32 straight(const f32 *p) {
    __m128 v = _mm_min_ps(_mm_max_ps(_mm_loadu_ps(p), _mm_setzero_ps()), _mm_set1_ps(255.0f));
    __m128 alpha = alpha_lanes(v);
    __m128 safe = _mm_max_ps(alpha, _mm_set1_ps(0.5f));
    __m128 r = _mm_rcp_ps(safe);
    r = _mm_mul_ps(r, _mm_sub_ps(_mm_set1_ps(2.0f), _mm_mul_ps(safe, r)));
    __m128 colours = _mm_min_ps(_mm_mul_ps(_mm_mul_ps(v, r), _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f));
    v = _mm_or_ps(_mm_and_ps(colours, colour_mask()), _mm_andnot_ps(colour_mask(), v));
    v = _mm_and_ps(v, _mm_cmpge_ps(alpha, _mm_set1_ps(0.5f)));
    __m128i i = _mm_cvtps_epi32(v);
    i = _mm_packs_epi32(i, i);
    return (u32)_mm_cvtsi128_si32(_mm_packus_epi16(i, i));
}
#else
struct Lanes {
    f32 v[4];
};
inline Lanes lanes_zero() { return Lanes{{0, 0, 0, 0}}; }
inline Lanes lanes_add(Lanes a, Lanes b) {
    for (int i = 0; i < 4; i++) a.v[i] += b.v[i];
    return a;
}
inline Lanes lanes_scale(Lanes a, f32 w) {
    for (int i = 0; i < 4; i++) a.v[i] *= w;
    return a;
}
inline void lanes_store(f32 *p, Lanes a) { memcpy(p, a.v, 16); }
inline Lanes lanes_load(const f32 *p) {
    Lanes a;
    memcpy(a.v, p, 16);
    return a;
}
inline Lanes premultiplied(u32 pixel) {
    f32 a = (f32)(pixel >> 24) * (1.0f / 255.0f);
    return Lanes{{(f32)(pixel & 255) * a, (f32)(pixel >> 8 & 255) * a, (f32)(pixel >> 16 & 255) * a,
                  (f32)(pixel >> 24)}};
}
void premultiply_row(const u32 *row, i64 count, f32 *out) {
    for (i64 x = 0; x < count; x++) lanes_store(out + x * 4, premultiplied(row[x]));
}
inline u32 straight(const f32 *p) {
    f32 alpha = p[3] < 0 ? 0 : (p[3] > 255 ? 255 : p[3]);
    if (alpha < 0.5f) return 0;
    u32 out = (u32)lrintf(alpha) << 24;
    for (int i = 0; i < 3; i++) {
        f32 c = p[i] * 255.0f / alpha;
        c = c < 0 ? 0 : (c > 255 ? 255 : c);
        out |= (u32)lrintf(c) << (8 * i);
    }
    return out;
}
#endif

// For each output position, the first source position it reads and the
// weights of `taps` positions from there (zero past the ones it uses). The
// rows of weights are `stride` long, an even number, so two taps can always
// be read together.
struct Contributions {
    i64 taps, stride;
    i64 *first;
    i64 *count;  // the positions actually read, from first on
    f32 *weights;
    f32 *lanes;  // each weight four times over, so a pair of taps' weights is one load
};

f32 catmull_rom(f32 x) {
    x = fabsf(x);
    if (x < 1) return 1.5f * x * x * x - 2.5f * x * x + 1;
    if (x < 2) return -0.5f * x * x * x + 2.5f * x * x - 4 * x + 2;
    return 0;
}

// Leaves the record empty, so freeing it twice is harmless.
void free_contributions(Contributions *c) {
    mem_free(c->first);
    mem_free(c->count);
    mem_free(c->weights);
    mem_free(c->lanes);
    *c = Contributions{};
}

// Growing reads four positions round the centre (the edges repeated);
// shrinking averages the source positions the output pixel covers, each by
// the part of it that is covered.
bool make_contributions(i64 in, i64 out, Contributions *c) {
    f64 scale = (f64)out / (f64)in;
    c->taps = scale >= 1 ? 4 : (i64)ceil(1.0 / scale) + 1;
    c->stride = (c->taps + 1) & ~(i64)1;
    c->first = (i64 *)mem_alloc((u64)out * sizeof(i64));
    c->count = (i64 *)mem_alloc((u64)out * sizeof(i64));
    c->weights = (f32 *)mem_alloc((u64)(out * c->stride) * sizeof(f32));
    c->lanes = (f32 *)mem_alloc((u64)(out * c->stride * 4) * sizeof(f32));
    if (!c->first || !c->count || !c->weights || !c->lanes) {
        free_contributions(c);
        return false;
    }
    memset(c->weights, 0, (size_t)(out * c->stride) * sizeof(f32));
    for (i64 i = 0; i < out; i++) {
        f32 *w = c->weights + i * c->stride;
        f64 sum = 0;
        if (scale >= 1) {
            f64 centre = ((f64)i + 0.5) / scale - 0.5;
            i64 base = (i64)floor(centre) - 1;
            // Taps that fall off an edge count for the edge pixel.
            i64 first = base < 0 ? 0 : (base + 4 > in ? (in > 4 ? in - 4 : 0) : base);
            c->first[i] = first;
            for (i64 k = 0; k < 4; k++) {
                i64 j = base + k;
                j = j < 0 ? 0 : (j >= in ? in - 1 : j);
                i64 slot = j - first;
                if (slot >= c->taps) slot = c->taps - 1;
                f32 weight = catmull_rom((f32)(centre - (f64)(base + k)));
                w[slot] += weight;
                sum += weight;
            }
        } else {
            f64 start = (f64)i / scale, end = (f64)(i + 1) / scale;
            i64 first = (i64)floor(start);
            c->first[i] = first;
            for (i64 k = 0; k < c->taps && first + k < in; k++) {
                f64 lo = fmax(start, (f64)(first + k)), hi = fmin(end, (f64)(first + k + 1));
                if (hi > lo) w[k] = (f32)(hi - lo), sum += hi - lo;
            }
        }
        i64 count = 0;
        for (i64 k = 0; k < c->taps; k++) {
            w[k] = (f32)(w[k] / sum);
            if (w[k] != 0) count = k + 1;
        }
        c->count[i] = count;
        for (i64 k = 0; k < c->stride * 4; k++) c->lanes[i * c->stride * 4 + k] = w[k / 4];
    }
    return true;
}

// A premultiplied row (four floats a pixel) filtered across.
void filter_row(const f32 *in_row, const Contributions *across, i64 out_width, f32 *out) {
    for (i64 x = 0; x < out_width; x++) {
        const f32 *in = in_row + across->first[x] * 4;
        const f32 *w = across->weights + x * across->stride;
        Lanes sum = lanes_zero();
        for (i64 k = 0; k < across->count[x]; k++) sum = lanes_add(sum, lanes_scale(lanes_load(in + k * 4), w[k]));
        lanes_store(out + x * 4, sum);
    }
}

// One output row from column `from` on: each pixel summed down the filtered
// rows and made straight.
void finish_row(const f32 *const *rows, const f32 *w, i64 count, i64 from, i64 out_width, u32 *line) {
    for (i64 x = from; x < out_width; x++) {
        Lanes sum = lanes_zero();
        for (i64 k = 0; k < count; k++) sum = lanes_add(sum, lanes_scale(lanes_load(rows[k] + x * 4), w[k]));
        f32 lanes[4];
        lanes_store(lanes, sum);
        line[x] = straight(lanes);
    }
}

#if defined(__x86_64__)
// Where the processor has 256-bit lanes, two pixels go to a register: two
// neighbouring taps across, or two neighbouring output pixels down.
#define WIDE __attribute__((target("avx2,fma")))

WIDE inline __m256 premultiplied_pair(__m128i two) {
    __m256 v = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(two));
    __m256 factor = _mm256_mul_ps(_mm256_permute_ps(v, 0xFF), _mm256_set1_ps(1.0f / 255.0f));
    return _mm256_blend_ps(_mm256_mul_ps(v, factor), v, 0x88);
}

WIDE void premultiply_row_wide(const u32 *row, i64 count, f32 *out) {
    i64 x = 0;
    for (; x + 2 <= count; x += 2)
        _mm256_storeu_ps(out + x * 4, premultiplied_pair(_mm_loadl_epi64((const __m128i *)(row + x))));
    premultiply_row(row + x, count - x, out + x * 4);
}

// Reads one pixel past the last tap, whose weight is then zero; the row
// carries a zeroed pixel after its end for that.
WIDE void filter_row_wide(const f32 *in_row, const Contributions *across, i64 out_width, f32 *out) {
    for (i64 x = 0; x < out_width; x++) {
        const f32 *in = in_row + across->first[x] * 4;
        const f32 *w = across->lanes + x * across->stride * 4;
        __m256 sum = _mm256_setzero_ps();
        for (i64 k = 0; k < across->count[x]; k += 2)
            sum = _mm256_fmadd_ps(_mm256_loadu_ps(in + k * 4), _mm256_loadu_ps(w + k * 4), sum);
        _mm_storeu_ps(out + x * 4, _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1)));
    }
}

// Shrinking reads every source pixel about once, so it is premultiplied
// where it is read instead of through a row of its own. A pair's second
// pixel past the row's end is not read.
WIDE void filter_pixels_wide(const u32 *row, i64 width, const Contributions *across, i64 out_width, f32 *out) {
    for (i64 x = 0; x < out_width; x++) {
        i64 first = across->first[x];
        const f32 *w = across->lanes + x * across->stride * 4;
        __m256 sum = _mm256_setzero_ps();
        for (i64 k = 0; k < across->count[x]; k += 2) {
            const u32 *p = row + first + k;
            __m128i two = first + k + 1 < width ? _mm_loadl_epi64((const __m128i *)p) : _mm_cvtsi32_si128((int)*p);
            sum = _mm256_fmadd_ps(premultiplied_pair(two), _mm256_loadu_ps(w + k * 4), sum);
        }
        _mm_storeu_ps(out + x * 4, _mm_add_ps(_mm256_castps256_ps128(sum), _mm256_extractf128_ps(sum, 1)));
    }
}

WIDE void finish_row_wide(const f32 *const *rows, const f32 *w, i64 count, i64, i64 out_width, u32 *line) {
    const __m256 zero = _mm256_setzero_ps(), top = _mm256_set1_ps(255.0f), half = _mm256_set1_ps(0.5f);
    i64 x = 0;
    for (; x + 2 <= out_width; x += 2) {
        __m256 v = zero;
        for (i64 k = 0; k < count; k++) v = _mm256_fmadd_ps(_mm256_loadu_ps(rows[k] + x * 4), _mm256_set1_ps(w[k]), v);
        v = _mm256_min_ps(_mm256_max_ps(v, zero), top);
        __m256 alpha = _mm256_permute_ps(v, 0xFF);
        __m256 safe = _mm256_max_ps(alpha, half);
        __m256 r = _mm256_rcp_ps(safe);
        r = _mm256_mul_ps(r, _mm256_fnmadd_ps(safe, r, _mm256_set1_ps(2.0f)));
        __m256 colours = _mm256_min_ps(_mm256_mul_ps(_mm256_mul_ps(v, r), top), top);
        v = _mm256_and_ps(_mm256_blend_ps(colours, v, 0x88), _mm256_cmp_ps(alpha, half, _CMP_GE_OQ));
        __m256i i = _mm256_cvtps_epi32(v);
        __m128i p = _mm_packs_epi32(_mm256_castsi256_si128(i), _mm256_extracti128_si256(i, 1));
        _mm_storel_epi64((__m128i *)(line + x), _mm_packus_epi16(p, p));
    }
    finish_row(rows, w, count, x, out_width, line);
}
#endif

// ------------------------------------------------------------ whole blocks
// Where each output pixel covers a whole block of fx x fy source pixels, the
// area average is a plain sum: the premultiplied colours (c * a, in integers)
// and the alphas are summed exactly, and the pixel made straight is the
// colour sum over the alpha sum, which is what the weights give with no
// rounding on the way. The block has at most this many pixels, so a sum is
// exact in a float and a quotient is never rounded across a half.
const i64 BLOCK_MOST = 64;

// Rounded to nearest, halves to even, in every level alike: each step is
// one correctly rounded division, so the levels give the same pixels.
u32 block_pixel(const i32 *sum, i64 block) {
    f32 alpha = (f32)sum[3] / (f32)block;
    if (!(alpha >= 0.5f)) return 0;
    u32 out = (u32)lrintf(alpha) << 24;
    for (int i = 0; i < 3; i++) out |= (u32)lrintf((f32)sum[i] / (f32)sum[3]) << (8 * i);
    return out;
}

// `rows` is the first of the fy source rows behind output row `line`.
void block_row(const u32 *rows, i64 width, i64 fx, i64 fy, i64 from, i64 out_width, u32 *line) {
    for (i64 x = from; x < out_width; x++) {
        i32 sum[4] = {0, 0, 0, 0};
        for (i64 j = 0; j < fy; j++)
            for (i64 i = 0; i < fx; i++) {
                u32 p = rows[j * width + x * fx + i];
                i32 a = (i32)(p >> 24);
                for (int c = 0; c < 3; c++) sum[c] += (i32)(p >> (8 * c) & 255) * a;
                sum[3] += a;
            }
        line[x] = block_pixel(sum, fx * fy);
    }
}

#if defined(__SSE2__)
void block_row_sse2(const u32 *rows, i64 width, i64 fx, i64 fy, i64 from, i64 out_width, u32 *line) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i colours = _mm_set_epi16(0, 0, 0, 0, 0, -1, -1, -1), one = _mm_set_epi16(0, 0, 0, 0, 1, 0, 0, 0);
    const __m128 block = _mm_set1_ps((f32)(fx * fy)), half = _mm_set1_ps(0.5f);
    for (i64 x = from; x < out_width; x++) {
        __m128i sum = zero;
        for (i64 j = 0; j < fy; j++) {
            const u32 *p = rows + j * width + x * fx;
            for (i64 i = 0; i < fx; i++) {
                __m128i wide = _mm_unpacklo_epi8(_mm_cvtsi32_si128((int)p[i]), zero);
                // The alpha lane is multiplied by one, so it sums the alphas.
                __m128i factor = _mm_or_si128(_mm_and_si128(_mm_shufflelo_epi16(wide, 0xFF), colours), one);
                sum = _mm_add_epi32(sum, _mm_unpacklo_epi16(_mm_mullo_epi16(wide, factor), zero));
            }
        }
        __m128 s = _mm_cvtepi32_ps(sum), alphas = _mm_shuffle_ps(s, s, 0xFF);
        __m128 alpha = _mm_div_ps(alphas, block);
        __m128 v = _mm_div_ps(s, _mm_max_ps(alphas, _mm_set1_ps(1.0f)));
        v = _mm_or_ps(_mm_and_ps(v, colour_mask()), _mm_andnot_ps(colour_mask(), alpha));
        __m128i i = _mm_cvtps_epi32(_mm_and_ps(v, _mm_cmpge_ps(alpha, half)));
        i = _mm_packs_epi32(i, i);
        line[x] = (u32)_mm_cvtsi128_si32(_mm_packus_epi16(i, i));
    }
}
#endif

#if defined(__x86_64__)
// Halving both sides, the commonest shrink: two source rows at a time, eight
// pixels of each a load, each pair's channels interleaved as 16-bit lanes so
// one multiply-add premultiplies them and sums the pair.
WIDE void block_row_wide(const u32 *rows, i64 width, i64 fx, i64 fy, i64 from, i64 out_width, u32 *line) {
    if (fx != 2 || fy != 2) {
        block_row_sse2(rows, width, fx, fy, from, out_width, line);
        return;
    }
    const i8 z = -128;
    // In each 128-bit half: the b, g, r, a of pixels 0 and 1 (or 2 and 3)
    // paired, and the alphas that multiply them, with one for the alphas.
    const __m256i colours01 = _mm256_setr_epi8(0, z, 4, z, 1, z, 5, z, 2, z, 6, z, 3, z, 7, z, 0, z, 4, z, 1, z, 5, z,
                                               2, z, 6, z, 3, z, 7, z);
    const __m256i colours23 = _mm256_setr_epi8(8, z, 12, z, 9, z, 13, z, 10, z, 14, z, 11, z, 15, z, 8, z, 12, z, 9,
                                               z, 13, z, 10, z, 14, z, 11, z, 15, z);
    const __m256i alphas01 = _mm256_setr_epi8(3, z, 7, z, 3, z, 7, z, 3, z, 7, z, z, z, z, z, 3, z, 7, z, 3, z, 7, z, 3,
                                              z, 7, z, z, z, z, z);
    const __m256i alphas23 = _mm256_setr_epi8(11, z, 15, z, 11, z, 15, z, 11, z, 15, z, z, z, z, z, 11, z, 15, z, 11, z,
                                              15, z, 11, z, 15, z, z, z, z, z);
    const __m256i ones = _mm256_setr_epi16(0, 0, 0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 1, 1);
    const __m256 quarter = _mm256_set1_ps(0.25f), half = _mm256_set1_ps(0.5f), least = _mm256_set1_ps(1.0f);
    const u32 *top = rows, *bottom = rows + width;
    i64 x = from;
    for (; x + 4 <= out_width; x += 4) {
        __m256i a = _mm256_loadu_si256((const __m256i *)(top + 2 * x));
        __m256i b = _mm256_loadu_si256((const __m256i *)(bottom + 2 * x));
        // Output pixels 0 and 2 in the first, 1 and 3 in the second.
        __m256i even = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_shuffle_epi8(a, colours01), _mm256_or_si256(_mm256_shuffle_epi8(a, alphas01), ones)),
            _mm256_madd_epi16(_mm256_shuffle_epi8(b, colours01), _mm256_or_si256(_mm256_shuffle_epi8(b, alphas01), ones)));
        __m256i odd = _mm256_add_epi32(
            _mm256_madd_epi16(_mm256_shuffle_epi8(a, colours23), _mm256_or_si256(_mm256_shuffle_epi8(a, alphas23), ones)),
            _mm256_madd_epi16(_mm256_shuffle_epi8(b, colours23), _mm256_or_si256(_mm256_shuffle_epi8(b, alphas23), ones)));
        __m256i straight[2];
        for (int k = 0; k < 2; k++) {
            __m256 s = _mm256_cvtepi32_ps(k ? odd : even), alphas = _mm256_permute_ps(s, 0xFF);
            __m256 alpha = _mm256_mul_ps(alphas, quarter);
            __m256 v = _mm256_blend_ps(_mm256_div_ps(s, _mm256_max_ps(alphas, least)), alpha, 0x88);
            straight[k] = _mm256_cvtps_epi32(_mm256_and_ps(v, _mm256_cmp_ps(alpha, half, _CMP_GE_OQ)));
        }
        __m256i p = _mm256_packs_epi32(straight[0], straight[1]);
        p = _mm256_permute4x64_epi64(_mm256_packus_epi16(p, p), 0x08);
        _mm_storeu_si128((__m128i *)(line + x), _mm256_castsi256_si128(p));
    }
    block_row_sse2(rows, width, fx, fy, x, out_width, line);
}
#endif

struct Kernels {
    // Shrinking across: premultiplies while it filters; null where that is
    // no quicker than premultiply and filter.
    void (*filter_pixels)(const u32 *row, i64 width, const Contributions *across, i64 out_width, f32 *out);
    void (*premultiply)(const u32 *row, i64 count, f32 *out);
    void (*filter)(const f32 *in_row, const Contributions *across, i64 out_width, f32 *out);
    void (*finish)(const f32 *const *rows, const f32 *w, i64 count, i64 from, i64 out_width, u32 *line);
    void (*block)(const u32 *rows, i64 width, i64 fx, i64 fy, i64 from, i64 out_width, u32 *line);
};

ResampleKernels widest_for_this_processor(void) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) return RESAMPLE_AVX2;
#endif
#if defined(__SSE2__)
    return RESAMPLE_SSE2;
#else
    return RESAMPLE_PLAIN;
#endif
}

ResampleKernels kernel_limit = RESAMPLE_AVX2;

// Below the SSE2 level only the whole-block kernel is plain C++: the
// filtering kernels are built for one level, the widest the compiler allows.
Kernels kernels_at(ResampleKernels level) {
#if defined(__x86_64__)
    if (level == RESAMPLE_AVX2)
        return Kernels{filter_pixels_wide, premultiply_row_wide, filter_row_wide, finish_row_wide, block_row_wide};
#endif
#if defined(__SSE2__)
    if (level >= RESAMPLE_SSE2) return Kernels{nullptr, premultiply_row, filter_row, finish_row, block_row_sse2};
#endif
    return Kernels{nullptr, premultiply_row, filter_row, finish_row, block_row};
}

}  // namespace

struct ResampleWork {
    i64 width, height, out_width, out_height;
    Contributions across, down;
    f32 *rows;     // the ring of filtered rows, then one premultiplied source row
    i64 *ring_row;  // the source row each ring slot holds, -1 for none
    const f32 **taps;
};

void resample_release(ResampleWork *work) {
    if (!work) return;
    mem_free(work->taps);
    mem_free(work->rows);
    mem_free(work->ring_row);
    free_contributions(&work->across);
    free_contributions(&work->down);
    mem_free(work);
}

ResampleWork *resample_prepare(i64 width, i64 height, i64 out_width, i64 out_height) {
    ResampleWork *work = (ResampleWork *)mem_alloc(sizeof(ResampleWork));
    if (!work) return nullptr;
    *work = ResampleWork{width, height, out_width, out_height, {}, {}, nullptr, nullptr, nullptr};
    i64 ring = 0;
    bool ok = make_contributions(width, out_width, &work->across) && make_contributions(height, out_height, &work->down);
    if (ok) {
        ring = work->down.taps;
        // The source row has a zeroed pixel after its end (see filter_row_wide).
        work->rows = (f32 *)mem_alloc((u64)(ring * out_width * 4 + (width + 1) * 4) * sizeof(f32));
        work->ring_row = (i64 *)mem_alloc((u64)ring * sizeof(i64));
        work->taps = (const f32 **)mem_alloc((u64)ring * sizeof(f32 *));
        ok = work->rows && work->ring_row && work->taps;
    }
    if (!ok) {
        resample_release(work);
        return nullptr;
    }
    return work;
}

void resample_limit_kernels(ResampleKernels most) { kernel_limit = most; }

void resample_run(ResampleWork *work, const u32 *source, u32 *out) {
    static const ResampleKernels widest = widest_for_this_processor();
    const Kernels kernels = kernels_at(kernel_limit < widest ? kernel_limit : widest);
    i64 width = work->width, out_width = work->out_width;
    if (out_width <= width && work->out_height <= work->height && width % out_width == 0 &&
        work->height % work->out_height == 0) {
        i64 fx = width / out_width, fy = work->height / work->out_height;
        if (fx * fy <= BLOCK_MOST) {
            for (i64 y = 0; y < work->out_height; y++)
                kernels.block(source + y * fy * width, width, fx, fy, 0, out_width, out + y * out_width);
            return;
        }
    }
    const Contributions &across = work->across, &down = work->down;
    bool fused = kernels.filter_pixels && out_width < width;
    i64 ring = down.taps, row_floats = out_width * 4;
    f32 *rows = work->rows, *scratch = rows + ring * row_floats;
    memset(scratch + width * 4, 0, 4 * sizeof(f32));
    for (i64 i = 0; i < ring; i++) work->ring_row[i] = -1;
    for (i64 y = 0; y < work->out_height; y++) {
        const f32 *w = down.weights + y * down.stride;
        i64 count = down.count[y];
        for (i64 k = 0; k < count; k++) {
            i64 r = down.first[y] + k;
            f32 *filtered = rows + (r % ring) * row_floats;
            if (work->ring_row[r % ring] != r) {
                const u32 *row = source + r * width;
                if (fused) {
                    kernels.filter_pixels(row, width, &across, out_width, filtered);
                } else {
                    kernels.premultiply(row, width, scratch);
                    kernels.filter(scratch, &across, out_width, filtered);
                }
                work->ring_row[r % ring] = r;
            }
            work->taps[k] = filtered;
        }
        kernels.finish(work->taps, w, count, 0, out_width, out + y * out_width);
    }
}

bool resample_pixels(const u32 *source, i64 width, i64 height, u32 *out, i64 out_width, i64 out_height) {
    ResampleWork *work = resample_prepare(width, height, out_width, out_height);
    if (!work) return false;
    resample_run(work, source, out);
    resample_release(work);
    return true;
}
