// An 8192 x 8192 canvas shown in a 1920 x 1080 canvas node at zoom 1/20, 1/11,
// 1/8, 1/6, 1/4, 1 and 4, with and without the transparency flag, next to memcpy of the
// same bytes and a plain read of the canvas (the memory read floor) in the
// same run. Each benchmark reports its bandwidth: below 1 the canvas bytes the
// view reads, at 1 and 4 the node bytes it writes. After the run the ratios to
// memcpy and to the read floor are printed; run with --benchmark_repetitions=5
// --benchmark_enable_random_interleaving=true for figures that survive a busy
// machine (medians are compared then).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "paint/canvas_view.h"

namespace {

constexpr i64 NODE_W = 1920, NODE_H = 1080, SIDE = 8192;

// Colour from a hash; a quarter of the pixels transparent, a quarter
// translucent, the rest opaque, so the transparent paths meet every case.
struct Canvas {
    std::vector<u32> pixels = std::vector<u32>(size_t(SIDE * SIDE));
    Image image = {SIDE, SIDE, nullptr, u64(SIDE * SIDE * 4), 0, {}};
    Canvas() {
        for (size_t i = 0; i < pixels.size(); i++) {
            u32 h = u32(i) * 2654435761u;
            u32 kind = (h >> 7) & 3;
            u32 alpha = kind == 0 ? 0 : kind == 1 ? (h >> 24) : 255;
            pixels[i] = alpha << 24 | (h & 0xFFFFFF);
        }
        image.pixels = (u8 *)pixels.data();
    }
};

Canvas &canvas() {
    static Canvas c;
    return c;
}

struct Node {
    std::vector<u32> pixels = std::vector<u32>(size_t(NODE_W * NODE_H), 0xFF000000u);
    Surface surface = {NODE_W, NODE_H, pixels.data()};
    Rect all = {0, 0, NODE_W, NODE_H};
};

// The canvas centred in the node, as the view places it.
ViewState view_at(f32 zoom, i64 m, i64 d) {
    ViewState v = view_state_initial();
    v.zoom = zoom;
    v.multiplier = m;
    v.divisor = d;
    v.screen_w = zoom > 1 ? SIDE * m : SIDE / d;
    v.screen_h = v.screen_w;
    v.origin_x = NODE_W / 2 - v.screen_w / 2;
    v.origin_y = NODE_H / 2 - v.screen_h / 2;
    return v;
}

i64 visible_w(const ViewState &v) { return std::min(NODE_W, v.screen_w); }
i64 visible_h(const ViewState &v) { return std::min(NODE_H, v.screen_h); }

void render(benchmark::State &state, f32 zoom, i64 m, i64 d, bool transparent) {
    Node node;
    ViewState view = view_at(zoom, m, d);
    CanvasScene scene{};
    scene.node = node.all;
    scene.canvas = &canvas().image;
    scene.transparent = transparent;
    scene.view = &view;
    scene.tool = 0;
    scene.backdrop_top = 0xFFC5CFDF;
    scene.backdrop_bottom = 0xFFDCE5F2;
    scene.checker_cell = 20;
    Rect preview{};
    for (auto _ : state) {
        draw_canvas_scene(&node.surface, node.all, &scene, &preview);
        benchmark::ClobberMemory();
    }
    // Below zoom 1 every window pixel reads a d x d block of the canvas.
    i64 bytes = visible_w(view) * visible_h(view) * 4 * (zoom < 1 ? d * d : 1);
    state.SetBytesProcessed(state.iterations() * bytes);
}

// Copies rows x row_bytes of canvas rows (the rows the view reads) to dest.
void copy_rows(benchmark::State &state, i64 pixels_per_row, i64 rows, u32 *dest) {
    const u32 *source = canvas().pixels.data() + (SIDE / 2 - rows / 2) * SIDE + (SIDE / 2 - pixels_per_row / 2);
    for (auto _ : state) {
        for (i64 r = 0; r < rows; r++)
            memcpy(dest + r * pixels_per_row, source + r * SIDE, size_t(pixels_per_row) * 4);
        benchmark::DoNotOptimize(dest);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * pixels_per_row * rows * 4);
}

// The memory read floor: the whole canvas read once with the widest vectors
// the processor has, nothing written.
__attribute__((target_clones("avx2", "default"))) u64 read_all(const u64 *p, size_t n) {
    u64 any[8] = {};
    for (size_t i = 0; i < n; i += 8)
        for (int k = 0; k < 8; k++) any[k] |= p[i + k];
    return any[0] | any[1] | any[2] | any[3] | any[4] | any[5] | any[6] | any[7];
}

void BM_ReadCanvas(benchmark::State &state) {
    const u64 *p = (const u64 *)canvas().pixels.data();
    const size_t n = canvas().pixels.size() / 2;
    for (auto _ : state) benchmark::DoNotOptimize(read_all(p, n));
    state.SetBytesProcessed(state.iterations() * SIDE * SIDE * 4);
}

void BM_MemcpyQuarterSource(benchmark::State &state) {
    std::vector<u32> dest(size_t(NODE_W * 4 * NODE_H * 4));
    copy_rows(state, NODE_W * 4, NODE_H * 4, dest.data());
}
void BM_MemcpyNode(benchmark::State &state) {
    Node node;
    copy_rows(state, NODE_W, NODE_H, node.pixels.data());
}
void BM_ViewQuarter(benchmark::State &state) { render(state, 0.25f, 1, 4, false); }
void BM_ViewQuarterTransparent(benchmark::State &state) { render(state, 0.25f, 1, 4, true); }
// A large photograph fitted to a window lands between 1/4 and 1/8.
void BM_ViewSixth(benchmark::State &state) { render(state, 1.0f / 6, 1, 6, false); }
void BM_ViewEighth(benchmark::State &state) { render(state, 0.125f, 1, 8, false); }
void BM_ViewSixthTransparent(benchmark::State &state) { render(state, 1.0f / 6, 1, 6, true); }
// A divisor of its own between the common ones, and one past the short vectors.
void BM_ViewEleventh(benchmark::State &state) { render(state, 1.0f / 11, 1, 11, false); }
void BM_ViewTwentieth(benchmark::State &state) { render(state, 1.0f / 20, 1, 20, false); }
void BM_ViewOne(benchmark::State &state) { render(state, 1, 1, 1, false); }
void BM_ViewOneTransparent(benchmark::State &state) { render(state, 1, 1, 1, true); }
void BM_ViewFour(benchmark::State &state) { render(state, 4, 4, 1, false); }
void BM_ViewFourTransparent(benchmark::State &state) { render(state, 4, 4, 1, true); }

BENCHMARK(BM_ReadCanvas)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyQuarterSource)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemcpyNode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewQuarter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewQuarterTransparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewSixth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewEighth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewSixthTransparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewEleventh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewTwentieth)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOne)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewOneTransparent)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFour)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ViewFourTransparent)->Unit(benchmark::kMillisecond);

// Collects the bandwidth of every run, by benchmark name.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_None) {}
    std::map<std::string, std::vector<double>> rates;
    void ReportRuns(const std::vector<Run> &runs) override {
        for (const Run &run : runs) {
            auto it = run.counters.find("bytes_per_second");
            if (run.run_type == Run::RT_Iteration && run.iterations > 0 && it != run.counters.end())
                rates[run.run_name.function_name].push_back(it->second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    double median(const std::string &name) {
        std::vector<double> v = rates[name];
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    }
};

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    canvas();  // built before the clock starts
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    struct Pair {
        const char *name, *base, *what;
    };
    const Pair pairs[] = {
        {"BM_ViewQuarter", "BM_MemcpyQuarterSource", "canvas bytes read"},
        {"BM_ViewQuarter", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewSixth", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewEighth", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewEleventh", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewTwentieth", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewSixthTransparent", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewQuarterTransparent", "BM_ReadCanvas", "canvas bytes read, against the read floor"},
        {"BM_ViewQuarterTransparent", "BM_MemcpyQuarterSource", "canvas bytes read"},
        {"BM_ViewOne", "BM_MemcpyNode", "node bytes written"},
        {"BM_ViewOneTransparent", "BM_MemcpyNode", "node bytes written"},
        {"BM_ViewFour", "BM_MemcpyNode", "node bytes written"},
        {"BM_ViewFourTransparent", "BM_MemcpyNode", "node bytes written"},
    };
    for (const Pair &p : pairs) {
        double rate = reporter.median(p.name), base = reporter.median(p.base);
        if (rate > 0 && base > 0)
            printf("%-26s %5.1f %% of %s: %.2fx its time (%s, %.2f GB/s)\n", p.name, 100 * rate / base, p.base,
                   base / rate, p.what, rate / 1e9);
    }
    benchmark::Shutdown();
    return 0;
}
