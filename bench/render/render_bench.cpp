// What the user waits for on every pointer move: full-frame fills, a blended
// blit and a line of text. Every iteration also times a memset of the frame's
// bytes, and each benchmark reports its time as a ratio to that memset
// ("x_memset"), so the figures survive a busy machine.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "ui/render.h"

namespace {

constexpr i64 W = 1920, H = 1080;

struct Frame {
    std::vector<u32> pixels = std::vector<u32>(size_t(W * H), 0xFF336699u);
    Surface surface = {W, H, pixels.data()};
    Rect all = {0, 0, W, H};
};

// Runs draw once per iteration after a memset of the frame's own bytes (to
// opaque white, so the frame stays opaque like the back buffer), timing both;
// the benchmark's own time includes both.
template <typename Draw>
void against_memset(benchmark::State &state, Frame &f, Draw draw) {
    double memset_seconds = 0, draw_seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        memset(f.pixels.data(), 0xFF, f.pixels.size() * 4);
        benchmark::DoNotOptimize(f.pixels.data());
        benchmark::ClobberMemory();
        auto t1 = std::chrono::steady_clock::now();
        draw();
        benchmark::ClobberMemory();
        auto t2 = std::chrono::steady_clock::now();
        memset_seconds += std::chrono::duration<double>(t1 - t0).count();
        draw_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["memset_us"] = memset_seconds / double(state.iterations()) * 1e6;
    state.counters["draw_us"] = draw_seconds / double(state.iterations()) * 1e6;
    state.counters["x_memset"] = draw_seconds / memset_seconds;
}

void BM_FillOpaque(benchmark::State &state) {
    Frame f;
    u32 colour = 0xFF102030;
    against_memset(state, f, [&] {
        fill_rect(&f.surface, f.all, f.all, colour);
        colour ^= 0x00010101;  // a different value each time, so nothing can be skipped
    });
}
BENCHMARK(BM_FillOpaque);

void BM_FillBlended(benchmark::State &state) {
    Frame f;
    against_memset(state, f, [&] { fill_rect(&f.surface, f.all, f.all, 0x80FF8040); });
}
BENCHMARK(BM_FillBlended);

// A full-frame translucent image over an opaque frame: every alpha occurs.
void BM_BlitBlended(benchmark::State &state) {
    Frame f;
    std::vector<u32> source(size_t(W * H));
    for (size_t i = 0; i < source.size(); i++) source[i] = u32(i * 2654435761u);
    Image image = {W, H, (u8 *)source.data(), u64(W * H * 4), 3, {}};
    against_memset(state, f, [&] { blit_image(&f.surface, f.all, &image, Rect{0, 0, W, H}, 0, 0); });
}
BENCHMARK(BM_BlitBlended);

// A 16 x 16 grid of 7 x 10 glyphs with translucent edges, like the bold font.
struct BenchFont {
    std::vector<u32> pixels = std::vector<u32>(size_t(16 * 8 * 16 * 12));
    std::vector<Glyph> glyphs = std::vector<Glyph>(256);
    Font font = {};
    BenchFont() {
        for (size_t i = 0; i < pixels.size(); i++) {
            u32 a = (i * 37) % 5 == 0 ? 0x80 : (i * 11) % 3 == 0 ? 0xFF : 0;
            pixels[i] = a << 24 | 0x202020;
        }
        for (i64 k = 0; k < 256; k++) glyphs[size_t(k)] = Glyph{(k % 16) * 8, (k / 16) * 12, 7, 10, 1};
        font.glyphs = glyphs.data();
        font.image = Image{128, 192, (u8 *)pixels.data(), 128 * 192 * 4, 3, {}};
        font.largest_glyph_width = 7;
        font.line_height = 12;
        font.letter_spacing = 1;
    }
};

// Text is tiny next to a frame, so this one reports plain time per line.
void BM_DrawText60(benchmark::State &state) {
    Frame f;
    BenchFont bf;
    const char line[] = "The quick brown fox jumps over the lazy dog 0123456789 ABCDE";
    static_assert(sizeof(line) - 1 == 60, "sixty characters");
    for (auto _ : state) {
        TextSize size = draw_text(&f.surface, f.all, &bf.font, 10, 10, 1.0f, Span{60, line});
        benchmark::DoNotOptimize(size);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_DrawText60);

}  // namespace

BENCHMARK_MAIN();
