// A full repaint of the delivered interface at 1920 x 1080, the way a resize
// or a focus change repaints it, timed against one memset of the back buffer
// in the same iteration so the ratio ("x_memset") survives a busy machine.
// BM_FullRepaint has no picture, so the canvas node shows only its backdrop
// and the figure is the interface's own; BM_FullRepaintWithPicture adds an
// opaque 1600 x 900 picture at zoom 1 for comparison.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>

#include "paint/paint_document.h"
#include "app/repaint.h"
#include "paint/canvas.h"
#include "paint/view.h"
#include "paint/colours.h"
#include "platform/paths.h"
#include "platform_headless/headless.h"
#include "plugin/plugin_host.h"
#include "ui/dirty_rects.h"
#include "ui/font.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/render.h"
#include "ui/ui_build.h"

namespace {

constexpr i64 W = 1920, H = 1080;

// The build's config/ and plugins/, the delivered ui.txt, laid out for the frame.
WindowRecord *start_interface(void) {
    headless_set_executable_path(PELLIMO_BUILD_DIR "pellimo");
    headless_reset(W, H);
    WindowRecord *window = platform_create_window(WindowWish{0, 0, W, H, false, false}, SPAN_LITERAL("bench"));
    if (!window) return nullptr;
    install_default_box_styles();
    plugins_create_list();
    plugins_load_directory(data_path("plugins/"));
    CodecRef png = choose_png_decoder();
    if (!png.plugin || load_interface_assets(png) != 0) return nullptr;
    FileBuffer file = platform_read_file(span_from_cstr(PELLIMO_SOURCE_DIR "data/config/ui.txt"));
    if (!file.data) return nullptr;
    ui_texts_create();
    ui_tooltips_create();
    i32 built = build_node_tree((char *)file.data, file.size, 1);
    file_buffer_free(&file);
    if (built != 0) return nullptr;
    SwatchGrid *grid = &g_paint_document.swatches;
    if (swatches_allocate(grid, grid->columns, grid->rows)) fill_default_palette(grid);
    ui_relayout(W, H);
    return window;
}

void repaint_against_memset(benchmark::State &state, i64 picture_w, i64 picture_h) {
    static WindowRecord *window = start_interface();
    if (!window) {
        state.SkipWithError("the delivered interface could not be built");
        return;
    }
    if (picture_w > 0) {
        if (canvas_create_blank(&g_paint_document.canvas, picture_w, picture_h, 0xFFFFFFFF) != CANVAS_OK) {
            state.SkipWithError("no memory for the picture");
            return;
        }
    } else {
        g_paint_document.canvas.image.width = g_paint_document.canvas.image.height = 0;
    }
    g_paint_document.view = view_state_initial();
    typedef std::chrono::steady_clock Clock;
    BackBuffer *b = &window->back_buffer;
    Rect presented[8];
    double memset_seconds = 0, repaint_seconds = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        memset(b->pixels, 0xFF, size_t(W * H * 4));
        benchmark::ClobberMemory();
        auto t1 = Clock::now();
        reset_dirty_to_full(W, H);
        repaint(window);
        benchmark::ClobberMemory();
        auto t2 = Clock::now();
        headless_take_presented(presented, 8);
        memset_seconds += std::chrono::duration<double>(t1 - t0).count();
        repaint_seconds += std::chrono::duration<double>(t2 - t1).count();
    }
    state.counters["x_memset"] = memset_seconds > 0 ? repaint_seconds / memset_seconds : 0;
    state.counters["repaint_ms"] = repaint_seconds * 1e3 / double(state.iterations());
    state.counters["memset_ms"] = memset_seconds * 1e3 / double(state.iterations());
}
void BM_FullRepaint(benchmark::State &state) { repaint_against_memset(state, 0, 0); }
void BM_FullRepaintWithPicture(benchmark::State &state) { repaint_against_memset(state, 1600, 900); }
BENCHMARK(BM_FullRepaint)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_FullRepaintWithPicture)->Unit(benchmark::kMillisecond)->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
