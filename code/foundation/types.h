// Fixed-width names used throughout Pellimo, and the integer and rectangle
// arithmetic every layer shares.
#pragma once
#include <cstddef>
#include <cstdint>

typedef int8_t i8;
typedef int16_t i16;
typedef int32_t i32;
typedef int64_t i64;
typedef uint8_t u8;
typedef uint16_t u16;
typedef uint32_t u32;
typedef uint64_t u64;
typedef float f32;
typedef double f64;

// A non-owning byte string; all text is UTF-8 and need not be NUL-terminated.
struct Span {
    i64 length;
    const char *pointer;
};

static inline Span span_from_cstr(const char *text) {
    i64 n = 0;
    if (text)
        while (text[n]) n++;
    return Span{n, text};
}

#define SPAN_LITERAL(s) (Span{(i64)sizeof(s) - 1, (s)})

struct Rect {
    i64 x, y, w, h;
};

static inline i64 min_i64(i64 a, i64 b) { return a < b ? a : b; }
static inline i64 max_i64(i64 a, i64 b) { return a > b ? a : b; }
static inline i64 abs_i64(i64 a) { return a < 0 ? -a : a; }
static inline i64 clamp_i64(i64 v, i64 low, i64 high) { return v < low ? low : v > high ? high : v; }
// Truncation that stays defined for any float, NaN and huge zoom factors from
// a settings file included.
static inline i64 truncate_to_i64(f32 v) {
    if (v != v) return 0;
    return v > 4.0e18f ? (i64)4.0e18f : v < -4.0e18f ? -(i64)4.0e18f : (i64)v;
}

// A colour byte as a fraction of one: every conversion uses the same float, so
// a byte read back from a colour is the byte that was stored.
static const f32 BYTE_TO_UNIT = 0.003921569f;

static inline bool rect_empty(Rect r) { return r.w <= 0 || r.h <= 0; }
static inline bool rect_contains(Rect r, i64 x, i64 y) {
    return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h;
}
// Touching edges do not count: only a positive-area intersection overlaps.
static inline bool rect_overlaps(Rect a, Rect b) {
    return !rect_empty(a) && !rect_empty(b) && a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h &&
           b.y < a.y + a.h;
}
// The common part; {0, 0, 0, 0} when there is none.
static inline Rect rect_intersect(Rect a, Rect b) {
    i64 x0 = max_i64(a.x, b.x), y0 = max_i64(a.y, b.y);
    i64 x1 = min_i64(a.x + a.w, b.x + b.w), y1 = min_i64(a.y + a.h, b.y + b.h);
    if (rect_empty(a) || rect_empty(b) || x1 <= x0 || y1 <= y0) return Rect{0, 0, 0, 0};
    return Rect{x0, y0, x1 - x0, y1 - y0};
}
// The bounding box of both; an empty rectangle adds nothing.
static inline Rect rect_union(Rect a, Rect b) {
    if (rect_empty(b)) return a;
    if (rect_empty(a)) return b;
    i64 x0 = min_i64(a.x, b.x), y0 = min_i64(a.y, b.y);
    i64 x1 = max_i64(a.x + a.w, b.x + b.w), y1 = max_i64(a.y + a.h, b.y + b.h);
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

// Format checking by the C99 rules that stb_sprintf follows; GCC's plain
// "printf" means the system C library's dialect, which on some systems lacks %zu.
#if defined(__clang__)
#define PRINTF_LIKE(f, a) __attribute__((format(printf, f, a)))
#elif defined(__GNUC__)
#define PRINTF_LIKE(f, a) __attribute__((format(gnu_printf, f, a)))
#else
#define PRINTF_LIKE(f, a)
#endif
