// Wraps the thread's allocator context for one test: counts the live blocks,
// remembers the last requested size and can refuse requests, so that tests
// can tell what the host services allocated, and that failures leak nothing.
#pragma once
#include "foundation/memory.h"

struct CountingAllocator {
    AllocatorContext saved;
    i64 live = 0;
    i64 allocations = 0;
    u64 last_size = 0;
    i64 fail_after = -1;  // refuse every request once this many have succeeded

    static CountingAllocator *self(void *user) { return (CountingAllocator *)user; }
    bool refuse() { return fail_after >= 0 && allocations >= fail_after; }

    static void *alloc(void *user, u64 size) {
        CountingAllocator *c = self(user);
        if (c->refuse()) return nullptr;
        void *p = c->saved.alloc(c->saved.user, size);
        if (p) c->live++, c->allocations++, c->last_size = size;
        return p;
    }
    static void *alloc_zeroed(void *user, u64 size) {
        CountingAllocator *c = self(user);
        if (c->refuse()) return nullptr;
        void *p = c->saved.alloc_zeroed(c->saved.user, size);
        if (p) c->live++, c->allocations++, c->last_size = size;
        return p;
    }
    static void *realloc(void *user, void *pointer, u64 size) {
        CountingAllocator *c = self(user);
        if (c->refuse()) return nullptr;
        void *p = c->saved.realloc(c->saved.user, pointer, size);
        if (p) c->allocations++, c->last_size = size;
        return p;
    }
    static void free(void *user, void *pointer) {
        CountingAllocator *c = self(user);
        c->live--;
        c->saved.free(c->saved.user, pointer);
    }

    CountingAllocator() {
        AllocatorContext *context = allocator_context();
        saved = *context;
        *context = AllocatorContext{alloc, alloc_zeroed, realloc, free, this};
    }
    ~CountingAllocator() { *allocator_context() = saved; }
    CountingAllocator(const CountingAllocator &) = delete;
    CountingAllocator &operator=(const CountingAllocator &) = delete;
};
