// What the user waits for on every pointer move: full-frame fills, a blended
// blit and a line of text, next to a memset of the same frame bytes. After the
// benchmarks the frame-sized operations are printed as ratios to that memset.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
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

void BM_Memset(benchmark::State &state) {
    Frame f;
    for (auto _ : state) {
        memset(f.pixels.data(), 0xFF, f.pixels.size() * 4);
        benchmark::DoNotOptimize(f.pixels.data());
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Memset);

void BM_FillOpaque(benchmark::State &state) {
    Frame f;
    u32 colour = 0xFF102030;
    for (auto _ : state) {
        fill_rect(&f.surface, f.all, f.all, colour);
        colour ^= 0x00010101;  // a different value each time, so nothing can be skipped
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillOpaque);

void BM_FillBlended(benchmark::State &state) {
    Frame f;
    for (auto _ : state) {
        fill_rect(&f.surface, f.all, f.all, 0x80FF8040);  // the frame stays opaque
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FillBlended);

// A full-frame translucent image over an opaque frame: every alpha occurs.
void BM_BlitBlended(benchmark::State &state) {
    Frame f;
    std::vector<u32> source(size_t(W * H));
    for (size_t i = 0; i < source.size(); i++) source[i] = u32(i * 2654435761u);
    Image image = {W, H, (u8 *)source.data(), u64(W * H * 4), 3, {}};
    for (auto _ : state) {
        blit_image(&f.surface, f.all, &image, Rect{0, 0, W, H}, 0, 0);
        benchmark::ClobberMemory();
    }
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

// Ratios by the fastest of many runs, memset and drawing alternating in
// groups: on a machine shared with other work the fastest run is the one
// least disturbed, and alternating keeps both under the same conditions.
typedef void (*FrameDraw)(Frame *f, const Image *image);

double fastest_microseconds(Frame *f, const Image *image, FrameDraw draw, int runs) {
    typedef std::chrono::steady_clock Clock;
    double best = 1e30;
    for (int i = 0; i < runs; i++) {
        auto t0 = Clock::now();
        draw(f, image);
        benchmark::ClobberMemory();
        double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        best = us < best ? us : best;
    }
    return best;
}

void print_ratios() {
    struct Entry { const char *name; FrameDraw draw; };
    static u32 colour = 0xFF102030;
    const Entry entries[] = {
        {"memset", [](Frame *f, const Image *) { memset(f->pixels.data(), 0xFF, f->pixels.size() * 4); }},
        {"opaque fill_rect", [](Frame *f, const Image *) { fill_rect(&f->surface, f->all, f->all, colour ^= 0x010101); }},
        {"blended fill_rect", [](Frame *f, const Image *) { fill_rect(&f->surface, f->all, f->all, 0x80FF8040); }},
        {"blended blit_image", [](Frame *f, const Image *i) { blit_image(&f->surface, f->all, i, Rect{0, 0, W, H}, 0, 0); }},
    };
    Frame f;
    std::vector<u32> source(size_t(W * H));
    for (size_t i = 0; i < source.size(); i++) source[i] = u32(i * 2654435761u);
    Image image = {W, H, (u8 *)source.data(), u64(W * H * 4), 3, {}};
    double best[4] = {1e30, 1e30, 1e30, 1e30};
    for (int round = 0; round < 6; round++)
        for (int e = 0; e < 4; e++) {
            double us = fastest_microseconds(&f, &image, entries[e].draw, 10);
            best[e] = us < best[e] ? us : best[e];
        }
    printf("\nfastest of 60 runs, 1920 x 1080 frame:\n");
    for (int e = 0; e < 4; e++)
        printf("  %-20s %8.0f us  %5.2f x memset\n", entries[e].name, best[e], best[e] / best[0]);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    print_ratios();
    benchmark::Shutdown();
    return 0;
}
