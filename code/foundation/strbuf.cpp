// Growable NUL-terminated byte string over the allocator context.
#include <cstring>
#include "memory.h"

enum : i64 { STRBUF_LINEAR_STEP = 0x4000000 };  // 64 MiB

i64 strbuf_grown_capacity(i64 capacity, i64 needed) {
    // Geometric growth keeps appends amortised constant; above 64 MiB doubling
    // would waste too much, so the steps become linear. A zero capacity (a
    // buffer created empty or after a failed creation) starts from one byte.
    if (capacity < 1) capacity = 1;
    while (capacity < needed) {
        i64 step = capacity < STRBUF_LINEAR_STEP ? capacity : STRBUF_LINEAR_STEP;
        if (capacity > INT64_MAX - 1 - step) return -1;  // +1 for the terminator
        capacity += step;
    }
    return capacity;
}

StrBuf strbuf_create(i64 capacity) {
    if (capacity < 0 || capacity == INT64_MAX) return StrBuf{};
    char *data = (char *)mem_alloc((u64)capacity + 1);
    if (!data) return StrBuf{};
    data[0] = 0;
    return StrBuf{0, data, capacity};
}

// Makes room for count more bytes; false (buffer untouched) when growth fails.
static bool strbuf_reserve(StrBuf *s, i64 count) {
    if (s->length > INT64_MAX - count) return false;
    i64 needed = s->length + count;
    if (s->data && needed <= s->capacity) return true;
    i64 capacity = strbuf_grown_capacity(s->capacity, needed);
    if (capacity < 0) return false;
    char *data = (char *)mem_realloc(s->data, (u64)capacity + 1);
    if (!data) return false;
    s->data = data;
    s->capacity = capacity;
    return true;
}

void strbuf_append_bytes(StrBuf *s, i64 count, const void *source) {
    if (count < 1 || !strbuf_reserve(s, count)) return;
    if (source) memcpy(s->data + s->length, source, (size_t)count);
    s->length += count;
    s->data[s->length] = 0;
}

void strbuf_append_byte(StrBuf *s, const char *byte) { strbuf_append_bytes(s, 1, byte); }

void strbuf_append_span(StrBuf *s, Span text) {
    // A span with no pointer is "nothing", not a request to reserve.
    if (text.pointer) strbuf_append_bytes(s, text.length, text.pointer);
}

void strbuf_set_span(StrBuf *s, Span text) {
    if (!s->data) *s = strbuf_create(text.length > 255 ? text.length : 255);
    s->length = 0;
    if (s->data) s->data[0] = 0;
    strbuf_append_span(s, text);
}

void strbuf_append_decimal(StrBuf *s, i64 value) {
    char text[21];  // sign and the 19 digits of INT64_MIN, built from the end
    char *start = text + sizeof text;
    // Negated in unsigned arithmetic so that the most negative value works.
    u64 magnitude = value < 0 ? 0 - (u64)value : (u64)value;
    do {
        *--start = (char)('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude);
    if (value < 0) *--start = '-';
    strbuf_append_bytes(s, text + sizeof text - start, start);
}

void strbuf_free(StrBuf *s) {
    mem_free(s->data);
    *s = StrBuf{};
}
