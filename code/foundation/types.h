// Fixed-width names used throughout Pellimo.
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
