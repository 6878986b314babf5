// The image operations' kernels on an 8192 x 8192 picture, each against a
// memcpy of the same picture timed in the same run: the counter vs_memcpy is
// the fastest run of the kernel over the fastest of three copies. The
// destination buffers are touched first, so page faults count for neither.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <random>
#include <vector>

#include "paint/image_ops.h"

// Each benchmark passes a captureless lambda to measure, which times three plain copies, then runs
// the kernel once per iteration and divides the fastest kernel time by the fastest copy. The two
// picture buffers are function-local statics, built on first use and shared by the benchmarks, so
// a kernel overwrites what the one before it left in the destination.
static const i64 SIDE = 8192;
static const size_t PIXELS = (size_t)SIDE * SIDE;

static std::vector<u32> &source(void) {
    // The fixed seed gives the same noise picture in each run, so times from different runs
    // compare the same input.
    static std::vector<u32> pixels = [] {
        std::vector<u32> p(PIXELS);
        std::mt19937 random(7);
        for (u32 &v : p) v = random();
        return p;
    }();
    return pixels;
}

static std::vector<u32> &destination(void) {
    static std::vector<u32> pixels(PIXELS, 1);
    return pixels;
}

// A plain function pointer takes only lambdas without captures, which is why the kernels reach
// their buffers through source() and destination().
static f64 seconds_of(void (*run)(void)) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
}

static f64 fastest_memcpy(void) {
    f64 best = 1e9;
    // The very first copy also builds both buffers inside the timed call; taking the fastest of
    // three keeps that out of the reference.
    for (int i = 0; i < 3; i++)
        best = std::min(best, seconds_of([] { memcpy(destination().data(), source().data(), PIXELS * 4); }));
    return best;
}

static void measure(benchmark::State &state, void (*run)(void)) {
    f64 reference = fastest_memcpy(), best = 1e9;
    for (auto _ : state) {
        f64 t = seconds_of(run);
        best = std::min(best, t);
        benchmark::DoNotOptimize(destination().data());
    }
    state.counters["vs_memcpy"] = best / reference;
    state.counters["memcpy_ms"] = reference * 1000;
    // One picture counts as 8192 * 8192 * 4 = 268,435,456 bytes per iteration, whatever the kernel
    // reads or writes.
    state.SetBytesProcessed((i64)state.iterations() * (i64)PIXELS * 4);
}

static void BM_Memcpy(benchmark::State &state) {
    measure(state, [] { memcpy(destination().data(), source().data(), PIXELS * 4); });
}
static void BM_FlipHorizontal(benchmark::State &state) {
    measure(state, [] { flip_x_pixels(source().data(), destination().data(), SIDE, SIDE); });
}
static void BM_FlipVertical(benchmark::State &state) {
    measure(state, [] { flip_y_pixels(source().data(), destination().data(), SIDE, SIDE); });
}
static void BM_Invert(benchmark::State &state) {
    measure(state, [] { invert_pixels(source().data(), destination().data(), (i64)PIXELS); });
}
static void BM_RotateRight(benchmark::State &state) {
    measure(state, [] { rotate_pixels(source().data(), destination().data(), SIDE, SIDE, true); });
}
static void BM_RotateLeft(benchmark::State &state) {
    measure(state, [] { rotate_pixels(source().data(), destination().data(), SIDE, SIDE, false); });
}
static void BM_ResampleToHalf(benchmark::State &state) {
    // Only 4096 x 4096 pixels are written, a quarter of the destination, yet the ratio and the
    // byte count still refer to the full picture.
    measure(state, [] { resample_pixels(source().data(), SIDE, SIDE, destination().data(), SIDE / 2, SIDE / 2); });
}

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FlipHorizontal)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FlipVertical)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Invert)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RotateRight)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_RotateLeft)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ResampleToHalf)->Unit(benchmark::kMillisecond)->Iterations(3);
