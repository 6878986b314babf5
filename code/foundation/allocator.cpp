// The per-thread allocator context and the thin entry points over it. Every
// long-lived allocation, including those plug-ins make for the host, goes
// through these slots so that a buffer can be freed on either side.
#include <cstdlib>
#include "memory.h"

// The C heap gives no guarantee for zero-byte requests (malloc(0) may return
// null, realloc(p, 0) may free p), so a zero size is served as one byte.
static void *heap_alloc(void *, u64 size) { return malloc(size ? size : 1); }
static void *heap_alloc_zeroed(void *, u64 size) { return calloc(1, size ? size : 1); }
static void *heap_realloc(void *, void *pointer, u64 size) { return realloc(pointer, size ? size : 1); }
static void heap_free(void *, void *pointer) { free(pointer); }

static constexpr AllocatorContext context_template = {
    heap_alloc, heap_alloc_zeroed, heap_realloc, heap_free, nullptr,
};

// Constant-initialised, so a thread's first use needs no guard or constructor.
static thread_local AllocatorContext thread_context = context_template;

AllocatorContext *allocator_context(void) { return &thread_context; }

void *mem_alloc(u64 size) {
    AllocatorContext *c = allocator_context();
    return c->alloc(c->user, size);
}

void *mem_alloc_zeroed(u64 size) {
    AllocatorContext *c = allocator_context();
    return c->alloc_zeroed(c->user, size);
}

void *mem_realloc(void *pointer, u64 size) {
    AllocatorContext *c = allocator_context();
    if (!pointer) return c->alloc(c->user, size);
    return c->realloc(c->user, pointer, size);
}

void mem_free(void *pointer) {
    if (!pointer) return;
    AllocatorContext *c = allocator_context();
    c->free(c->user, pointer);
}
