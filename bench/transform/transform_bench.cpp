// One step of a handle drag: the 2000 x 2000 floating picture resampled
// bilinearly into its new shape, as every pointer move does. The counters
// give the fastest step in milliseconds, its share of a 60 Hz frame
// (16.7 ms) and its ratio to the fastest of three memcpy of the picture's
// bytes timed in the same run. Output buffers are touched first, so page
// faults count for neither.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "paint/transform.h"

static const i64 SIDE = 2000;
static const size_t PIXELS = (size_t)SIDE * SIDE;
static const f64 FRAME_SECONDS = 1.0 / 60;

static std::vector<u32> &source(void) {
    static std::vector<u32> pixels = [] {
        std::vector<u32> p(PIXELS);
        // Opaque inside an ellipse and clear outside, as a lifted freehand
        // selection is: only its rim mixes unequal alpha.
        std::mt19937 random(7);
        for (i64 y = 0; y < SIDE; y++)
            for (i64 x = 0; x < SIDE; x++) {
                const f64 dx = f64(x - SIDE / 2) / (SIDE / 2), dy = f64(y - SIDE / 2) / (SIDE / 2);
                p[(size_t)(y * SIDE + x)] = dx * dx + dy * dy <= 1 ? random() | 0xFF000000u : 0;
            }
        return p;
    }();
    return pixels;
}

static std::vector<u32> &destination(size_t pixels) {
    static std::vector<u32> out;
    if (out.size() < pixels) out.assign(pixels, 1);
    return out;
}

static f64 fastest_memcpy(void) {
    std::vector<u32> &out = destination(PIXELS);
    f64 best = 1e9;
    for (int i = 0; i < 3; i++) {
        auto start = std::chrono::steady_clock::now();
        memcpy(out.data(), source().data(), PIXELS * 4);
        best = std::min(best, std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(out.data());
    }
    return best;
}

static void step(benchmark::State &state, FloatShape shape) {
    const Rect bounds = shape_bounds(&shape);
    std::vector<u32> &out = destination((size_t)(bounds.w * bounds.h));
    const f64 reference = fastest_memcpy();
    f64 best = 1e9;
    for (auto _ : state) {
        auto start = std::chrono::steady_clock::now();
        transform_bilinear(source().data(), SIDE, SIDE, &shape, bounds, out.data());
        best = std::min(best, std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["step_ms"] = best * 1000;
    state.counters["vs_frame"] = best / FRAME_SECONDS;
    state.counters["vs_memcpy"] = best / reference;
    state.counters["memcpy_ms"] = reference * 1000;
    state.counters["out_pixels"] = (f64)(bounds.w * bounds.h);
}

// Grown by 5 %, as a corner drag makes it.
static void BM_ScaleStep(benchmark::State &state) { step(state, FloatShape{1050, 1050, 2100, 2100, 0}); }
// Turned by 30 degrees: 2732 x 2732 pixels cover it.
static void BM_TurnStep(benchmark::State &state) {
    step(state, FloatShape{1366, 1366, 2000, 2000, 0.5235987755982988});
}

BENCHMARK(BM_ScaleStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TurnStep)->Unit(benchmark::kMillisecond)->MinTime(1.0);
