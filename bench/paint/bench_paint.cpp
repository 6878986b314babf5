// A long brush stroke, the undo commit of a large change box, and the undo
// bytes of a thin stroke across a large picture.
#include <benchmark/benchmark.h>

#include "paint/stroke.h"
#include "paint/undo.h"

struct BenchCanvas {
    CanvasState canvas = canvas_state_initial();
    ViewState view = view_state_initial();
    Rect node;
    BenchCanvas(i64 w, i64 h) : node{0, 0, w, h} {
        bool was_modified;
        canvas_create_blank(&canvas, w, h, 0xFFFFFFFF);
        canvas_replaced(&canvas, &was_modified);
        update_canvas_view(&view, &canvas, node);
    }
    ~BenchCanvas() {
        canvas_free(&canvas);
    }
};

static void send(BenchCanvas &b, StrokeState *stroke, StrokeContext *context, u8 type, u8 state, i64 x, i64 y) {
    b.view.pointer_window_x = x, b.view.pointer_window_y = y;
    update_pointer_canvas_position(&b.view, &b.canvas);
    InputEvent event{};
    event.type = type;
    event.button.state = state, event.button.button = BUTTON_LEFT;
    stroke_event(&b.canvas, &b.view, stroke, context, &event);
    context->previous_x = b.view.pointer_canvas_x, context->previous_y = b.view.pointer_canvas_y;
}

// 10,000 pointer samples of a size-50 brush, one pixel apart along a zigzag,
// then the release that commits the stroke.
static void BM_BrushStroke(benchmark::State &state) {
    BenchCanvas b(2000, 2000);
    StrokeSettings settings = stroke_settings_initial();
    settings.brush_size = 50;
    settings.replace_alpha = state.range(0) ? 0 : 1;
    StrokeState stroke = stroke_state_initial();
    StrokeContext context{};
    context.tool = STROKE_TOOL_BRUSH;
    context.settings = &settings;
    context.colour1 = state.range(0) ? 0x80FF0000 : 0xFFFF0000;
    for (auto _ : state) {
        send(b, &stroke, &context, EVENT_BUTTON, KEY_PRESSED, 100, 100);
        for (i64 i = 1; i < 10000; i++) {
            i64 row = i / 1800, column = i % 1800;
            send(b, &stroke, &context, EVENT_POINTER_MOVED, 0, 100 + (row % 2 ? 1799 - column : column), 100 + row * 40);
        }
        send(b, &stroke, &context, EVENT_BUTTON, KEY_RELEASED, 100, 100);
        state.PauseTiming();
        clear_undo_history(&b.canvas);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_BrushStroke)->Arg(0)->Arg(1)->ArgName("translucent")->Unit(benchmark::kMillisecond);

// Every pixel of a 4000 x 3000 picture changed and committed: each tile
// saved before the change, compared and kept whole.
static void BM_UndoCommit4000x3000(benchmark::State &state) {
    BenchCanvas b(4000, 3000);
    u32 *pixels = canvas_pixels(&b.canvas);
    u32 value = 0xFF000000;
    for (auto _ : state) {
        canvas_will_change(&b.canvas, Rect{0, 0, 4000, 3000});
        value ^= 0x00FFFFFF;
        for (i64 i = 0; i < 4000 * 3000; i++) pixels[i] = value;
        commit_pending_changes(&b.canvas);
        state.PauseTiming();
        clear_undo_history(&b.canvas);
        state.ResumeTiming();
    }
    state.SetBytesProcessed(state.iterations() * 4000 * 3000 * 4);
}
BENCHMARK(BM_UndoCommit4000x3000)->Unit(benchmark::kMillisecond);

// The undo record of a 1-pixel diagonal stroke across an 8192 x 8192 picture,
// next to the bytes of the pixels the stroke really changed and to the
// picture's bytes (the goal is at most 1 MiB).
static void BM_DiagonalStrokeUndoBytes8192(benchmark::State &state) {
    const i64 side = 8192;
    BenchCanvas b(side, side);
    StrokeSettings settings = stroke_settings_initial();
    settings.brush_size = 1;
    StrokeState stroke = stroke_state_initial();
    StrokeContext context{};
    context.tool = STROKE_TOOL_BRUSH;
    context.settings = &settings;
    context.colour1 = 0xFF000000;
    u64 record_bytes = 0, changed_bytes = 0;
    for (auto _ : state) {
        send(b, &stroke, &context, EVENT_BUTTON, KEY_PRESSED, 0, 0);
        for (i64 i = 64; i < side; i += 64) send(b, &stroke, &context, EVENT_POINTER_MOVED, 0, i, i);
        send(b, &stroke, &context, EVENT_BUTTON, KEY_RELEASED, side - 1, side - 1);
        state.PauseTiming();
        record_bytes = b.canvas.history.byte_total;
        const u32 *p = canvas_pixels(&b.canvas);
        u64 changed = 0;
        for (i64 i = 0; i < side * side; i++) changed += p[i] != 0xFFFFFFFFu;
        changed_bytes = changed * 4;
        clear_undo_history(&b.canvas);
        state.ResumeTiming();
    }
    state.counters["undo_MiB"] = (double)record_bytes / (1 << 20);
    state.counters["changed_MiB"] = (double)changed_bytes / (1 << 20);
    state.counters["ratio"] = (double)record_bytes / (double)changed_bytes;
    state.counters["canvas_ratio"] = (double)record_bytes / (double)(side * side * 4);
}
BENCHMARK(BM_DiagonalStrokeUndoBytes8192)->Unit(benchmark::kMillisecond)->Iterations(1);
