// The freehand outline on the window while it is traced: every pixel of the
// line between the recorded points changes, also where the path doubles back
// over itself, at any zoom.
#include "paint/paint_document.h"
#include "input_fixture.h"

namespace {

struct OutlineViewTest : InputFixture {
    // The window pixels from canvas point a to b along one axis at the current view.
    void expect_traced_row(i64 y, i64 x0, i64 x1) {
        for (i64 x = wx(x0); x <= wx(x1); x++) ASSERT_EQ(headless_pixel(x, wy(y)), 0xFF000000u) << x;
    }
    void expect_traced_column(i64 x, i64 y0, i64 y1) {
        for (i64 y = wy(y0); y <= wy(y1); y++) ASSERT_EQ(headless_pixel(wx(x), y), 0xFF000000u) << y;
    }
};

TEST_F(OutlineViewTest, TracedPathIsDrawnOnceOverAndBack) {
    for (f32 zoom : {1.0f, 2.0f, 0.5f}) {
        SCOPED_TRACE(zoom);
        set_zoom_level(&g_paint_document.view, zoom);
        update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, canvas_node_rect());
        mark_whole_window_dirty();
        tap('L');
        move_canvas(380, 290);
        turn();
        ASSERT_EQ(headless_pixel(wx(380), wy(290)), 0xFFFFFFFFu);
        press();
        turn();
        EXPECT_EQ(headless_pixel(wx(380), wy(290)), 0xFF000000u) << "a press alone shows its point";
        // Right, down, back up over the same column, then left over the first row.
        const i64 path[][2] = {{440, 290}, {440, 330}, {440, 300}, {440, 290}, {400, 290}};
        for (const auto &p : path) {
            move_canvas(p[0], p[1]);
            turn();
        }
        ASSERT_TRUE(g_selection.outline_active);
        expect_traced_row(290, 380, 440);
        expect_traced_column(440, 290, 330);
        EXPECT_EQ(headless_pixel(wx(410), wy(310)), 0xFFFFFFFFu) << "nothing off the path";

        // A repaint of the whole view draws the same line again, not its inverse.
        mark_whole_window_dirty();
        turn();
        expect_traced_row(290, 380, 440);
        expect_traced_column(440, 290, 330);

        release();
        turn();
        EXPECT_FALSE(g_selection.outline_active);
        // The press and release of the next round start a new outline.
        g_paint_document.tools.selection = Rect{0, 0, 0, 0};
        tap('B');
        mark_whole_window_dirty();
        turn();
        EXPECT_EQ(headless_pixel(wx(440), wy(320)), 0xFFFFFFFFu) << "the outline is gone after release";
    }
}

}  // namespace
