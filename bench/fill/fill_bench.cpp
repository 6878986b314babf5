// The region search on 4096 x 4096 canvases against one memset of the same
// canvas: a uniform contiguous fill, a contiguous fill of a maze with
// one-pixel walls, and a global fill of noise with tolerance 40. Each fill
// also reports the most memory it held at once, as a multiple of the canvas.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#include "foundation/memory.h"
#include "paint/fill.h"

static const i64 SIDE = 4096;
static const u64 CANVAS_BYTES = (u64)SIDE * SIDE * 4;

// Counts the bytes the search holds through the allocator context.
struct Tracking {
    static inline u64 live = 0, peak = 0;
    static void *track(void *p, u64 size) {
        if (!p) return p;
        u64 *header = (u64 *)p;
        *header = size;
        live += size;
        if (live > peak) peak = live;
        return header + 2;
    }
    static void *alloc(void *, u64 size) { return track(malloc(size + 16), size); }
    static void *alloc_zeroed(void *, u64 size) { return track(calloc(1, size + 16), size); }
    static void *realloc(void *, void *p, u64 size) {
        u64 *header = (u64 *)p - 2;
        live -= *header;
        return track(::realloc(header, size + 16), size);
    }
    static void free(void *, void *p) {
        if (!p) return;
        u64 *header = (u64 *)p - 2;
        live -= *header;
        ::free(header);
    }
};

struct TrackedAllocations {
    AllocatorContext saved = *allocator_context();
    TrackedAllocations() {
        AllocatorContext *c = allocator_context();
        *c = AllocatorContext{Tracking::alloc, Tracking::alloc_zeroed, Tracking::realloc, Tracking::free, nullptr};
        Tracking::live = Tracking::peak = 0;
    }
    ~TrackedAllocations() { *allocator_context() = saved; }
};

static std::vector<u32> uniform_canvas(void) { return std::vector<u32>((size_t)(SIDE * SIDE), 0xFFFFFFFF); }

// A perfect maze: cells on even coordinates, one-pixel walls between them,
// carved by a depth-first walk, so the corridors form one winding region.
static std::vector<u32> maze_canvas(void) {
    const u32 wall = 0xFF000000, open = 0xFFFFFFFF;
    std::vector<u32> p((size_t)(SIDE * SIDE), wall);
    const i64 cells = SIDE / 2;
    std::vector<u8> seen((size_t)(cells * cells), 0);
    std::vector<i64> stack = {0};
    std::mt19937 random(1);
    seen[0] = 1;
    p[0] = open;
    while (!stack.empty()) {
        i64 c = stack.back(), cx = c % cells, cy = c / cells;
        const i64 steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
        i64 options[4], n = 0;
        for (int k = 0; k < 4; k++) {
            i64 nx = cx + steps[k][0], ny = cy + steps[k][1];
            if (nx >= 0 && ny >= 0 && nx < cells && ny < cells && !seen[ny * cells + nx]) options[n++] = k;
        }
        if (n == 0) {
            stack.pop_back();
            continue;
        }
        int k = (int)options[random() % n];
        i64 nx = cx + steps[k][0], ny = cy + steps[k][1];
        seen[ny * cells + nx] = 1;
        p[(cy * 2 + steps[k][1]) * SIDE + cx * 2 + steps[k][0]] = open;
        p[ny * 2 * SIDE + nx * 2] = open;
        stack.push_back(ny * cells + nx);
    }
    return p;
}

static std::vector<u32> noise_canvas(void) {
    std::vector<u32> p((size_t)(SIDE * SIDE));
    std::mt19937 random(2);
    for (u32 &v : p) v = random();
    return p;
}

static void BM_Memset(benchmark::State &state) {
    std::vector<u32> canvas = uniform_canvas();
    u8 value = 0;
    for (auto _ : state) {
        memset(canvas.data(), value++, CANVAS_BYTES);
        benchmark::DoNotOptimize(canvas.data());
    }
    state.SetBytesProcessed((i64)state.iterations() * (i64)CANVAS_BYTES);
}

// Fills in place, alternating two colours so every run recolours the same region.
static void run_fill(benchmark::State &state, std::vector<u32> &canvas, bool contiguous, u8 tolerance,
                     u32 *target) {
    const u32 colours[2] = {0xFFFF0000, 0xFFFFFFFF};
    TrackedAllocations tracked;
    int turn = 0;
    i64 taken = 0;
    for (auto _ : state) {
        RegionSearch s;
        region_search_begin(&s, canvas.data(), SIDE, SIDE, 0, 0, tolerance);
        fill_search_prepare(&s, target, colours[turn], true);
        region_search_run(&s, 0, 0, contiguous);
        taken = (s.max_x - s.min_x + 1) * (s.max_y - s.min_y + 1);
        benchmark::DoNotOptimize(target);
        if (target == canvas.data()) turn ^= 1;
    }
    state.counters["peak_memory_per_canvas"] = (f64)Tracking::peak / (f64)CANVAS_BYTES;
    state.counters["box_pixels"] = (f64)taken;
    state.SetBytesProcessed((i64)state.iterations() * (i64)CANVAS_BYTES);
}

static void BM_FillUniformContiguous(benchmark::State &state) {
    std::vector<u32> canvas = uniform_canvas();
    run_fill(state, canvas, true, 0, canvas.data());
}

static void BM_FillMazeContiguous(benchmark::State &state) {
    std::vector<u32> canvas = maze_canvas();
    run_fill(state, canvas, true, 0, canvas.data());
}

// The noise stays as it is: the global search writes into a second buffer.
static void BM_FillNoiseGlobalTolerance40(benchmark::State &state) {
    std::vector<u32> canvas = noise_canvas(), target = noise_canvas();
    run_fill(state, canvas, false, 40, target.data());
}

BENCHMARK(BM_Memset)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillUniformContiguous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillMazeContiguous)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FillNoiseGlobalTolerance40)->Unit(benchmark::kMillisecond);
