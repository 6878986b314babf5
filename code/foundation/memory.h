// Long-lived memory through the per-thread allocator context, scratch memory
// through the frame arena, and the two growable containers built on them.
#pragma once
#include "types.h"

struct AllocatorContext {
    void *(*alloc)(void *user, u64 size);
    void *(*alloc_zeroed)(void *user, u64 size);
    void *(*realloc)(void *user, void *pointer, u64 size);  // pointer never null
    void (*free)(void *user, void *pointer);
    void *user;
};

AllocatorContext *allocator_context(void);
void *mem_alloc(u64 size);
void *mem_alloc_zeroed(u64 size);
void *mem_realloc(void *pointer, u64 size);  // null pointer allowed: behaves like mem_alloc
void mem_free(void *pointer);

// Reserve-then-commit bump allocator; every block has an 8-byte header holding
// its size rounded up to a multiple of 8.
struct Arena {
    u8 *base;
    u64 used;
    u64 committed;
    u64 reserved;
};

bool arena_create(Arena *arena, u64 reserve_size, u64 initial_commit);
void *arena_alloc(Arena *arena, u64 size);  // null when the reservation or a commit is exhausted
void arena_reset(Arena *arena);

// The scratch arena of the main loop, emptied at the start of every turn.
Arena *frame_arena(void);

// Growable array of fixed-size elements; the element size goes to every call.
// capacity >= 1 and data is live whenever the array was created successfully.
struct DynArray {
    i64 length;
    void *data;
    i64 capacity;
};

bool dynarray_create(DynArray *array, i64 element_size, i64 count);
// Copies element (or reserves an uninitialised slot when null); returns the
// new length, or -1 when growing failed (the array is then unchanged).
i64 dynarray_push(DynArray *array, i64 element_size, const void *element);
void dynarray_free(DynArray *array);

template <typename T>
static inline T *dynarray_at(const DynArray *array, i64 index) {
    return (T *)array->data + index;
}

// Growable NUL-terminated byte string; capacity excludes the terminator.
struct StrBuf {
    i64 length;
    char *data;
    i64 capacity;
};

StrBuf strbuf_create(i64 capacity);  // all fields 0 when the allocation fails
void strbuf_append_byte(StrBuf *s, const char *byte);  // null reserves one byte
void strbuf_append_bytes(StrBuf *s, i64 count, const void *source);  // null reserves
void strbuf_append_span(StrBuf *s, Span text);
// Replaces the contents with text; a buffer without storage gets some first,
// so that its data is a string even when text is empty.
void strbuf_set_span(StrBuf *s, Span text);
void strbuf_append_decimal(StrBuf *s, i64 value);
void strbuf_free(StrBuf *s);
// The capacity a buffer of this capacity grows to so that needed bytes fit:
// doubling below 64 MiB, 64 MiB steps above; -1 when it would overflow.
i64 strbuf_grown_capacity(i64 capacity, i64 needed);
static inline Span strbuf_span(const StrBuf *s) { return Span{s->length, s->data}; }

// Smallest power of two not below n (1 for n <= 1); 0 when it would not fit in 64 bits.
u64 next_power_of_two(u64 n);
