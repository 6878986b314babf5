// The view transform: zoom steps and fit, the screen mapping, pointer
// conversion, handle placement and the canvas-to-screen rectangles.
#include <gtest/gtest.h>

#include "paint_fixture.h"

// The table is pinned at both ends and around its middle: index 14 is scale 1, so 14 reductions
// lie below it and 16 enlargements above. The strict ascent checked in the loop matters to
// stepping and fitting, which are expected to land on the neighbouring or the largest suitable
// level.
TEST(ZoomLevels, DefaultsAreThirtyOneAscendingFactors) {
    DynArray levels{};
    ASSERT_TRUE(install_default_zoom_levels(&levels));
    ASSERT_EQ(levels.length, 31);
    EXPECT_EQ(levels.capacity, 64);
    const f32 *l = (const f32 *)levels.data;
    EXPECT_EQ(l[0], 1.f / 256);
    EXPECT_EQ(l[13], 0.5f);
    EXPECT_EQ(l[14], 1.f);
    EXPECT_EQ(l[15], 2.f);
    EXPECT_EQ(l[30], 512.f);
    for (int i = 1; i < 31; i++) EXPECT_LT(l[i - 1], l[i]);
    ASSERT_TRUE(install_default_zoom_levels(&levels));  // reinstalling replaces, never appends
    EXPECT_EQ(levels.length, 31);
    dynarray_free(&levels);
}

TEST(ZoomSteps, MoveOneLevelAndStopAtTheEnds) {
    struct Case { f32 from, in, out; };
    // A zoom outside the table comes back to its nearest end in either direction: from 1000 even a
    // step in gives 512, and from 1/1000 even a step out gives 1/256.
    const Case cases[] = {
        {1, 2, 0.5f}, {512, 512, 256}, {1.f / 256, 1.f / 192, 1.f / 256},
        {0.7f, 1, 0.5f},  // between levels
        {1000, 512, 512}, {1.f / 1000, 1.f / 256, 1.f / 256},
    };
    PaintFixture f(4, 4, 0xFFFFFFFF);
    for (const Case &c : cases) {
        set_zoom_level(&f.view, c.from);
        zoom_step_in(&f.view);
        EXPECT_EQ(f.view.zoom, c.in) << c.from;
        // The step in has already moved the zoom, so the start is set again; otherwise the step
        // out would be measured from the wrong level.
        set_zoom_level(&f.view, c.from);
        zoom_step_out(&f.view);
        EXPECT_EQ(f.view.zoom, c.out) << c.from;
    }
}

// The scale is also held as two integers, of which at least one is 1: zoom 3 becomes 3 and 1, zoom
// 1/3 becomes 1 and 3. Zoom 0 has no reciprocal, so its divisor is expected to stop at 1 << 20.
TEST(ZoomSteps, IntegerScalesFollowTheLevel) {
    struct Case { f32 zoom; i64 multiplier, divisor; };
    const Case cases[] = {{1, 1, 1}, {3, 3, 1}, {512, 512, 1}, {1.f / 3, 1, 3}, {1.f / 256, 1, 256}, {0, 1, 1 << 20}};
    ViewState view = view_state_initial();
    for (const Case &c : cases) {
        set_zoom_level(&view, c.zoom);
        EXPECT_EQ(view.multiplier, c.multiplier) << c.zoom;
        EXPECT_EQ(view.divisor, c.divisor) << c.zoom;
    }
}

TEST(ViewUpdate, CentresTheCanvasInTheNodeAtEveryScale) {
    struct Case { i64 w, h; f32 zoom, pan_x, pan_y; i64 ox, oy, sw, sh; };
    // The expected origin is the node's corner plus half the spare room, minus the pan times the
    // zoom. In the third row x is 100 + (800 - 400) / 2 - 10 * 2 = 280. In the last row the exact
    // width 100.5 gives 449.75, cut to 449, whereas the whole width 100 would give 450.
    const Case cases[] = {
        {200, 100, 1, 0, 0, 400, 300, 200, 100},
        {200, 100, 2, 0, 0, 300, 250, 400, 200},
        {200, 100, 2, 10, -5, 280, 260, 400, 200},
        {201, 101, 0.5f, 0, 0, 449, 324, 100, 50},  // sizes divide, origin uses the exact factor
    };
    Rect node = {100, 50, 800, 600};
    for (const Case &c : cases) {
        PaintFixture f(c.w, c.h, 0xFFFFFFFF);
        set_zoom_level(&f.view, c.zoom);
        f.view.pan_x = c.pan_x, f.view.pan_y = c.pan_y;
        update_canvas_view(&f.view, &f.canvas, node);
        EXPECT_EQ(f.view.origin_x, c.ox);
        EXPECT_EQ(f.view.origin_y, c.oy);
        EXPECT_EQ(f.view.screen_w, c.sw);
        EXPECT_EQ(f.view.screen_h, c.sh);
    }
}

TEST(PointerToCanvas, BlocksAboveOneAndStridesBelow) {
    struct Case { f32 zoom; i64 offset, canvas; };
    // At zoom 4 the offsets 0 to 3 share pixel 0 and offset 4 starts pixel 1. Left of the origin
    // the result is already negative at -3, so nothing outside the canvas is taken for pixel 0; -4
    // is expected at -2, where a plain floor of -4 / 4 would give -1. At 0.25 one screen pixel
    // strides over four canvas pixels, so 5 becomes 20.
    const Case cases[] = {
        {4, -4, -2}, {4, -3, -1}, {4, 0, 0}, {4, 3, 0}, {4, 4, 1},
        {0.25f, 5, 20}, {0.25f, -1, -4}, {1, 7, 7}, {1, -7, -7},
    };
    PaintFixture f(10, 10, 0xFFFFFFFF);
    for (const Case &c : cases) {
        set_zoom_level(&f.view, c.zoom);
        // The origin is set by hand instead of through update_canvas_view, so the offset in each
        // row is exactly the distance from window x 100.
        f.view.origin_x = 100, f.view.origin_y = 0;
        f.view.pointer_window_x = 100 + c.offset, f.view.pointer_window_y = 0;
        update_pointer_canvas_position(&f.view, &f.canvas);
        EXPECT_EQ(f.view.pointer_canvas_x, c.canvas) << c.zoom << " " << c.offset;
    }
}

TEST(PointerToCanvas, PanIsClampedToHalfTheCanvas) {
    struct Case { i64 w, h; f32 pan_x, pan_y, want_x, want_y; };
    // The limit is half the size in whole pixels: 1 / 2 gives 0, so a single pixel cannot be
    // panned at all, and 5 / 2 gives 2. A pan within the limit keeps its fraction, as 1.5 shows.
    const Case cases[] = {{1, 1, 3, -3, 0, 0}, {5, 5, 10, -10, 2, -2}, {5, 5, 1.5f, -1.5f, 1.5f, -1.5f}};
    for (const Case &c : cases) {
        PaintFixture f(c.w, c.h, 0xFFFFFFFF);
        f.view.pan_x = c.pan_x, f.view.pan_y = c.pan_y;
        update_pointer_canvas_position(&f.view, &f.canvas);
        EXPECT_EQ(f.view.pan_x, c.want_x);
        EXPECT_EQ(f.view.pan_y, c.want_y);
    }
}

TEST(ZoomAtPointer, KeepsTheCanvasPointUnderThePointer) {
    PaintFixture f(400, 300, 0xFFFFFFFF);
    Rect node = {0, 0, 800, 600};
    update_canvas_view(&f.view, &f.canvas, node);
    f.view.pointer_window_x = 500, f.view.pointer_window_y = 200;
    update_pointer_canvas_position(&f.view, &f.canvas);
    // At zoom 1 the 400 x 300 canvas starts at (200, 150), so the pointer at (500, 200) is over
    // canvas pixel (300, 50).
    ASSERT_EQ(f.view.pointer_canvas_x, 300);
    ASSERT_EQ(f.view.pointer_canvas_y, 50);
    void (*steps[])(ViewState *, Rect) = {zoom_in_at_pointer, zoom_in_at_pointer, zoom_out_at_pointer};
    const f32 zooms[] = {2, 3, 2};
    for (int i = 0; i < 3; i++) {
        // A step changes zoom and pan, the view update derives the origin from them, and only then
        // can the pointer be converted. In another order the conversion would mix the new zoom
        // with the old origin. The first step needs a pan of 50 across: the pointer is 100 right
        // of the centre, which is 100 canvas pixels at zoom 1 but 50 at zoom 2.
        steps[i](&f.view, node);
        update_canvas_view(&f.view, &f.canvas, node);
        update_pointer_canvas_position(&f.view, &f.canvas);
        EXPECT_EQ(f.view.zoom, zooms[i]);
        EXPECT_EQ(f.view.pointer_canvas_x, 300);
        EXPECT_EQ(f.view.pointer_canvas_y, 50);
    }
}

TEST(ZoomToFit, LargestLevelUpToOneThatFits) {
    struct Case { i64 w, h; f32 zoom; };
    // An exact fit counts: 1000 x 700 stays at 1, and 3000 / 3 = 1000 still fits at 1/3. One pixel
    // more than the node at a level moves to the next smaller one, so 1001 gives 0.5 and 3003
    // gives 1/4. A 1 x 1 canvas is not enlarged.
    const Case cases[] = {
        {800, 600, 1}, {1000, 700, 1}, {1001, 700, 0.5f}, {1600, 1200, 0.5f}, {1, 1, 1},
        {3000, 10, 1.f / 3}, {3003, 10, 1.f / 4},
        {1000000, 10, 1.f / 256},  // too large at every level: the smallest
    };
    Rect node = {20, 30, 1000, 700};
    for (const Case &c : cases) {
        CanvasState canvas = canvas_state_initial();
        canvas.image.width = c.w, canvas.image.height = c.h;  // the view reads only the size
        ViewState view = view_state_initial();
        // This view is built without the fixture, so its level table has to be filled before the
        // fit and freed at the end of each round.
        install_default_zoom_levels(&view.zoom_levels);
        // No row expects 8, so a fit that left the zoom alone would fail every row.
        set_zoom_level(&view, 8);
        view.pan_x = 3;
        zoom_to_fit(&view, &canvas, node);
        EXPECT_EQ(view.zoom, c.zoom) << c.w;
        EXPECT_EQ(view.pan_x, 3);  // the pan is the caller's to reset
        dynarray_free(&view.zoom_levels);
    }
}

struct HandleWant { u8 number; bool visible; i64 x, y; };

// Taking the array by reference with its size makes the compiler reject a table that does not hold
// eight entries. The 14-pixel size is checked for hidden handles too, but their position is not,
// so the tables may put zeros there.
static void expect_handles(ViewState *view, const HandleWant (&want)[8]) {
    for (const HandleWant &w : want) {
        CanvasHandle *h = canvas_handle(view, w.number);
        EXPECT_EQ(h->visible, w.visible ? 1 : 0) << int(w.number);
        EXPECT_EQ(h->w, 14);
        EXPECT_EQ(h->h, 14);
        if (w.visible) {
            EXPECT_EQ(h->x, w.x) << int(w.number);
            EXPECT_EQ(h->y, w.y) << int(w.number);
        }
    }
}

TEST(CanvasHandles, SurroundASmallCanvas) {
    PaintFixture f(200, 100, 0xFFFFFFFF);
    update_canvas_view(&f.view, &f.canvas, Rect{0, 0, 800, 600});  // canvas at (300, 250)
    // Handles sit just outside the canvas: left is 300 - 14 = 286, right is 300 + 200 = 500, top
    // is 250 - 14 = 236 and bottom is 250 + 100 = 350. The middle ones are centred on their side,
    // at 300 + (200 - 14) / 2 = 393 and 250 + (100 - 14) / 2 = 293.
    const HandleWant want[8] = {
        {HANDLE_TOP_LEFT, true, 286, 236},    {HANDLE_TOP, true, 393, 236},
        {HANDLE_TOP_RIGHT, true, 500, 236},   {HANDLE_LEFT, true, 286, 293},
        {HANDLE_RIGHT, true, 500, 293},       {HANDLE_BOTTOM_LEFT, true, 286, 350},
        {HANDLE_BOTTOM, true, 393, 350},      {HANDLE_BOTTOM_RIGHT, true, 500, 350},
    };
    expect_handles(&f.view, want);
}

TEST(CanvasHandles, ShowOnlyWhereTheyFitAndStayInsideTheNode) {
    // A tall canvas panned far down: only the left, right and bottom sides
    // have room, and the side handles are held one handle below the top.
    PaintFixture f(200, 2000, 0xFFFFFFFF);
    f.view.pan_y = 900;
    update_canvas_view(&f.view, &f.canvas, Rect{0, 0, 800, 600});
    // Centring gives (600 - 2000) / 2 = -700 and the pan takes off another 900, so the bottom edge
    // is at 400. Centred on the whole side, the left and right handles would be at -1600 + 993 =
    // -607, above the node; hence the 14 expected below.
    ASSERT_EQ(f.view.origin_y, -1600);
    const HandleWant want[8] = {
        {HANDLE_TOP_LEFT, false, 0, 0},      {HANDLE_TOP, false, 0, 0},
        {HANDLE_TOP_RIGHT, false, 0, 0},     {HANDLE_LEFT, true, 286, 14},
        {HANDLE_RIGHT, true, 500, 14},       {HANDLE_BOTTOM_LEFT, true, 286, 400},
        {HANDLE_BOTTOM, true, 393, 400},     {HANDLE_BOTTOM_RIGHT, true, 500, 400},
    };
    expect_handles(&f.view, want);

    // A canvas that fills the node leaves no room at all.
    PaintFixture full(800, 600, 0xFFFFFFFF);
    update_canvas_view(&full.view, &full.canvas, Rect{0, 0, 800, 600});
    // The loop relies on the handle numbers running without a gap from HANDLE_TOP_LEFT to
    // HANDLE_BOTTOM_RIGHT.
    for (u8 n = HANDLE_TOP_LEFT; n <= HANDLE_BOTTOM_RIGHT; n++) EXPECT_EQ(canvas_handle(&full.view, n)->visible, 0);
}

TEST(CanvasRectToScreen, ScalesThenClipsToTheNode) {
    struct Case { f32 zoom; Rect in, out; };
    // Every position is scaled and then moved by the origin (10, 20). At 0.25, x is 10 + 5 / 4 =
    // 11 with the fraction dropped, while width 5 rounds up to 2 and height 1 to 1, so a small
    // rectangle does not vanish. The last row is cut at the far edges: 100 - 10 = 90 and 100 - 20
    // = 80. The empty result keeps its position and has only its size set to zero.
    const Case cases[] = {
        {2, {1, 2, 3, 4}, {12, 24, 6, 8}},
        {0.25f, {5, 9, 5, 1}, {11, 22, 2, 1}},   // sizes round up
        {1, {-15, -25, 10, 10}, {0, 0, 5, 5}},    // clipped at the node's corner
        {1, {100, 100, 5, 5}, {110, 120, 0, 0}},  // wholly outside: empty
        {1, {0, 0, 500, 500}, {10, 20, 90, 80}},
    };
    Rect node = {0, 0, 100, 100};
    ViewState view = view_state_initial();
    for (const Case &c : cases) {
        set_zoom_level(&view, c.zoom);
        view.origin_x = 10, view.origin_y = 20;
        Rect r = canvas_rect_on_screen(&view, node, c.in);
        EXPECT_EQ(r.x, c.out.x);
        EXPECT_EQ(r.y, c.out.y);
        EXPECT_EQ(r.w, c.out.w);
        EXPECT_EQ(r.h, c.out.h);
    }
}

TEST(Wheel, ZoomsOrPansByFifteenPercentOfTheView) {
    struct Case { WheelMove move; bool centre; f32 steps; f32 pan_x, pan_y, zoom; };
    // One pan step is 0.15 * 800 = 120 across or 0.15 * 600 = 90 down, and a positive step lowers
    // the pan. The zoom at the pointer pans by the offset from the node's centre times (1 - 1/2):
    // 100 gives 50 and 50 gives 25. Around the centre the pan stays 0, and zero steps change
    // nothing.
    const Case cases[] = {
        {WHEEL_PAN_VERTICAL, false, 1, 0, -90, 1},
        {WHEEL_PAN_HORIZONTAL, false, 1, -120, 0, 1},  // up or left shows more of the left
        {WHEEL_PAN_HORIZONTAL, false, -0.25f, 30, 0, 1},  // a touchpad's fraction of a step
        {WHEEL_ZOOM, true, 1, 0, 0, 2},   // around the view centre
        {WHEEL_ZOOM, true, -1, 0, 0, 0.5f},
        {WHEEL_ZOOM, false, 1, 50, 25, 2},  // at the pointer
        {WHEEL_ZOOM, false, 0, 0, 0, 1},
    };
    Rect node = {0, 0, 800, 600};
    for (const Case &c : cases) {
        PaintFixture f(1000, 1000, 0xFFFFFFFF);
        f.view.zoom_center_on_window = c.centre;
        f.view.pointer_window_x = 500, f.view.pointer_window_y = 350;
        canvas_wheel(&f.view, &f.canvas, node, c.steps, c.move);
        // Fifteen percent has no exact binary value, so the pans are compared with a tolerance;
        // the zooms are table levels and must match exactly.
        EXPECT_FLOAT_EQ(f.view.pan_x, c.pan_x);
        EXPECT_FLOAT_EQ(f.view.pan_y, c.pan_y);
        EXPECT_EQ(f.view.zoom, c.zoom);
    }
}
