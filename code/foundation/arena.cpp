// Reserve-then-commit bump allocator and the process's frame arena.
#include "memory.h"
#include "system.h"

bool arena_create(Arena *arena, u64 reserve_size, u64 initial_commit) {
    *arena = Arena{};
    if (reserve_size == 0) return false;
    if (initial_commit > reserve_size) initial_commit = reserve_size;
    u8 *base = (u8 *)system_services()->reserve(reserve_size);
    if (!base) return false;
    if (initial_commit && !system_services()->commit(base, initial_commit)) return false;
    arena->base = base;
    arena->committed = initial_commit;
    arena->reserved = reserve_size;
    return true;
}

void *arena_alloc(Arena *arena, u64 size) {
    // Checked before rounding so that the arithmetic below cannot wrap.
    if (size > arena->reserved) return nullptr;
    u64 rounded = (size + 7) & ~(u64)7;
    u64 need = rounded + 8;
    if (arena->used + need > arena->committed) {
        // The used size counts twice: growth stops well before the reservation
        // is full, leaving headroom for the doubling below.
        if (2 * arena->used + need > arena->reserved) return nullptr;
        u64 c = arena->committed ? arena->committed : system_services()->page_size();
        while (c < arena->used + need) c *= 2;
        // Doubling may overshoot the reservation; the refusal above guarantees
        // that the whole reservation still covers this block.
        if (c > arena->reserved) c = arena->reserved;
        if (!system_services()->commit(arena->base, c)) return nullptr;
        arena->committed = c;
    }
    u8 *header = arena->base + arena->used;
    *(u64 *)header = rounded;
    arena->used += need;
    return header + 8;
}

void arena_reset(Arena *arena) { arena->used = 0; }

Arena *frame_arena(void) {
    static Arena arena;
    static bool created;
    if (!created) {
        created = true;
        u64 page = system_services()->page_size();
        u64 quarter = system_services()->physical_memory_kb() * 1024 / 4;
        if (page) quarter = (quarter + page - 1) / page * page;
        // A failed creation leaves a zero arena that refuses every request,
        // which callers already treat as an absent string.
        if (!arena_create(&arena, quarter, (u64)1 << 20)) arena = Arena{};
    }
    return &arena;
}
