// A linear gradient over a whole 4096 x 4096 canvas, opaque (stored) and
// translucent (blended), and an opaque radial one, each against a memset of the same canvas timed in the
// same run: the counter vs_memset is the fastest gradient over the fastest of
// three memsets. The canvas is touched first, so page faults count for neither.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "paint/gradient_tool.h"

static const i64 SIDE = 4096;
static const size_t PIXELS = (size_t)SIDE * SIDE;

static std::vector<u32> &canvas(void) {
    static std::vector<u32> pixels(PIXELS, 0xFF808080);
    return pixels;
}

static std::vector<u32> &picture(void) {
    static std::vector<u32> pixels(PIXELS, 1);
    return pixels;
}

template <typename F>
static f64 seconds_of(F run) {
    auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<f64>(std::chrono::steady_clock::now() - start).count();
}

static f64 fastest_memset(void) {
    f64 best = 1e9;
    int value = 0;
    for (int i = 0; i < 3; i++)
        best = std::min(best, seconds_of([&] { memset(picture().data(), value++, PIXELS * 4); }));
    return best;
}

// A diagonal drag across most of the canvas, so every row has both ends and the ramp.
static void gradient(const GradientSpec *spec) {
    const u32 *src = canvas().data();
    u32 *dst = picture().data();
    for (i64 y = 0; y < SIDE; y++) gradient_row(spec, y, 0, SIDE, src + y * SIDE, dst + y * SIDE, nullptr);
}

static void measure(benchmark::State &state, u32 start, u32 end, u8 mode = GRADIENT_LINEAR) {
    const GradientSpec spec{200, 300, SIDE - 200, SIDE - 900, start, end, mode};
    f64 reference = fastest_memset(), best = 1e9;
    for (auto _ : state) {
        best = std::min(best, seconds_of([&] { gradient(&spec); }));
        benchmark::DoNotOptimize(picture().data());
    }
    state.counters["vs_memset"] = best / reference;
    state.counters["memset_ms"] = reference * 1000;
    state.SetBytesProcessed((i64)state.iterations() * (i64)PIXELS * 4);
}

static void BM_LinearGradientOpaque(benchmark::State &state) { measure(state, 0xFF102030, 0xFFF0E0D0); }
static void BM_LinearGradientTranslucent(benchmark::State &state) { measure(state, 0xFF102030, 0x40F0E0D0); }

static void BM_RadialGradientOpaque(benchmark::State &state) {
    measure(state, 0xFF102030, 0xFFF0E0D0, GRADIENT_RADIAL);
}

BENCHMARK(BM_LinearGradientOpaque)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_LinearGradientTranslucent)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RadialGradientOpaque)->Unit(benchmark::kMillisecond)->Iterations(3);
