// Canvas resize: every side added and removed with its undo group, clamping,
// the handle margins and drags, the image limits and out of memory, and the
// expand, crop and replace buttons.
#include <gtest/gtest.h>

#include "ops_fixture.h"
#include "paint/resize.h"
#include "paint/selection.h"
#include "paint/tools.h"

static const u32 WHITE = 0xFFFFFFFF;
static const u32 FILL = 0xFF0000FF;  // Colour 2 of the fixture below

// A 4 x 3 canvas whose pixel at (x, y) is 0xFF000000 + 16 y + x.
struct ResizeFixture : OpsFixture {
    ResizeFixture() : OpsFixture(4, 3, WHITE) {
        for (i64 y = 0; y < 3; y++)
            for (i64 x = 0; x < 4; x++) at(x, y) = 0xFF000000u + (u32)(16 * y + x);
        bool was_modified;
        canvas_replaced(&canvas, &was_modified);
        colours.colour2 = Colour{0, 0, 1, 1};
    }
    // The pixel the resized canvas should hold at (x, y).
    u32 want(const ResizeMargins &m, i64 x, i64 y) {
        i64 ox = x - m.left, oy = y - m.top;
        if (ox < 0 || oy < 0 || ox >= 4 || oy >= 3) return FILL;
        return 0xFF000000u + (u32)(16 * oy + ox);
    }
    void undo_resize() { EXPECT_TRUE(undo_canvas(&target) & PAINT_CANVAS_SIZE); }
};

TEST(ResizeCanvas, EverySideAddedAndRemovedThenUndoneAsOneStep) {
    const ResizeMargins cases[] = {
        {2, 0, 0, 0}, {0, 2, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 2},
        {-1, 0, 0, 0}, {0, -1, 0, 0}, {0, 0, -1, 0}, {0, 0, 0, -2},
        {-1, 0, 0, 3}, {1, -1, -2, 1}, {1, 1, 1, 1}, {-1, -1, -1, -1},
    };
    for (const ResizeMargins &m : cases) {
        ResizeFixture f;
        std::vector<u32> before = f.snapshot();
        u32 effects = resize_canvas(&f.target, m, true);
        EXPECT_TRUE(effects & PAINT_CANVAS_SIZE);
        i64 w = 4 + m.left + m.right, h = 3 + m.top + m.bottom;
        ASSERT_EQ(f.canvas.image.width, w);
        ASSERT_EQ(f.canvas.image.height, h);
        for (i64 y = 0; y < h; y++)
            for (i64 x = 0; x < w; x++)
                ASSERT_EQ(f.at(x, y), f.want(m, x, y))
                    << m.top << m.bottom << m.left << m.right << " at " << x << "," << y;
        f.undo_resize();
        EXPECT_EQ(f.canvas.image.width, 4);
        EXPECT_EQ(f.canvas.image.height, 3);
        EXPECT_EQ(f.snapshot(), before) << m.top << m.bottom << m.left << m.right;
        EXPECT_EQ(f.undo_records(), 0);
    }
}

TEST(ResizeCanvas, RemovalStopsAtOneRowAndTheViewFollows) {
    ResizeFixture f;
    resize_canvas(&f.target, ResizeMargins{0, -10, 0, 0}, true);
    EXPECT_EQ(f.canvas.image.height, 1);
    EXPECT_EQ(f.at(3, 0), 0xFF000003u);
    ResizeFixture g;
    resize_canvas(&g.target, ResizeMargins{0, 0, 4, 0}, true);
    EXPECT_EQ(g.view.pan_x, 2.0f);
    EXPECT_TRUE(g.canvas.flags == 0);  // the transparency flag is left alone
}

TEST(ResizeCanvas, ClearsAPlainSelectionKeepsAFloatingOne) {
    ResizeFixture f;
    mask_add_rect(&f.target, Rect{1, 1, 2, 2});
    resize_canvas(&f.target, ResizeMargins{1, 0, 0, 0}, true);
    EXPECT_EQ(f.selected(), (Rect{0, 0, 0, 0}));
    mask_add_rect(&f.target, Rect{1, 1, 2, 2});
    lift_selection(&f.target);
    resize_canvas(&f.target, ResizeMargins{0, 0, 0, 2}, true);
    EXPECT_EQ(f.selected(), (Rect{1, 1, 2, 2}));
    EXPECT_TRUE(selection_floating(&f.selection));
}

TEST(ResizeCanvas, RefusedPastTheImageLimitsOrWithoutMemory) {
    ResizeFixture f;
    mask_add_rect(&f.target, Rect{0, 0, 2, 2});
    std::vector<u32> before = f.snapshot();
    EXPECT_TRUE(resize_canvas(&f.target, ResizeMargins{0, 0, 0, 65535}, true) & PAINT_REFUSED);
    EXPECT_TRUE(resize_canvas(&f.target, ResizeMargins{20000, 0, 20000, 0}, true) & PAINT_REFUSED);
    EXPECT_EQ(f.snapshot(), before);
    // Every allocation of the resize refused in turn, until it goes through;
    // the second band's refusal takes the first step back.
    const ResizeMargins grow = {-1, 300, -1, 300};
    for (int allowed = 0;; allowed++) {
        ASSERT_LT(allowed, 20);
        ResizeFixture g;
        mask_add_rect(&g.target, Rect{0, 0, 2, 2});
        u32 effects;
        {
            AllocationLimit limit(allowed);
            effects = resize_canvas(&g.target, grow, true);
        }
        if (!(effects & PAINT_REFUSED)) {
            EXPECT_GT(allowed, 4);
            EXPECT_EQ(g.canvas.image.width, 303);
            EXPECT_EQ(g.undo_records(), 6);  // two bands and four steps
            g.undo_resize();
            EXPECT_EQ(g.snapshot(), before);
            break;
        }
        EXPECT_EQ(g.canvas.image.width, 4) << allowed;
        EXPECT_EQ(g.snapshot(), before) << allowed;
        EXPECT_EQ(g.selected(), (Rect{0, 0, 2, 2})) << allowed;
        EXPECT_EQ(g.undo_records(), 0) << allowed;
    }
}

TEST(CanvasHandles, MarginsPerHandleWithAndWithoutAlt) {
    struct Case { u8 handle; bool alt; ResizeMargins want; };
    const i64 dx = 3, dy = -2;
    const Case cases[] = {
        {HANDLE_TOP_LEFT, false, {2, 0, -3, 0}},    {HANDLE_TOP, false, {2, 0, 0, 0}},
        {HANDLE_TOP_RIGHT, false, {2, 0, 0, 3}},    {HANDLE_LEFT, false, {0, 0, -3, 0}},
        {HANDLE_RIGHT, false, {0, 0, 0, 3}},        {HANDLE_BOTTOM_LEFT, false, {0, -2, -3, 0}},
        {HANDLE_BOTTOM, false, {0, -2, 0, 0}},      {HANDLE_BOTTOM_RIGHT, false, {0, -2, 0, 3}},
        {HANDLE_TOP_LEFT, true, {2, 2, -3, -3}},    {HANDLE_TOP, true, {2, 2, 0, 0}},
        {HANDLE_LEFT, true, {0, 0, -3, -3}},        {HANDLE_RIGHT, true, {0, 0, 3, 3}},
        {HANDLE_BOTTOM_RIGHT, true, {-2, -2, 3, 3}},
    };
    for (const Case &c : cases) {
        ResizeMargins m = handle_drag_margins(c.handle, dx, dy, c.alt);
        EXPECT_TRUE(m.top == c.want.top && m.bottom == c.want.bottom && m.left == c.want.left &&
                    m.right == c.want.right)
            << (int)c.handle << " alt " << c.alt << ": " << m.top << " " << m.bottom << " " << m.left << " " << m.right;
    }
}

// A drag past what a canvas can be stops at the limit, taking back the later
// side first, and says so.
TEST(CanvasHandles, DragsStopAtTheLimits) {
    struct Case { const char *what; i64 w, h; ResizeMargins m, want; bool clamped; };
    const i64 side = IMAGE_MAX_SIDE;
    const Case cases[] = {
        {"within", 10, 10, {1, 2, 3, 4}, {1, 2, 3, 4}, false},
        {"too narrow", 10, 10, {0, 0, -4, -9}, {0, 0, -4, -5}, true},
        {"too narrow from the left only", 10, 10, {0, 0, -12, 0}, {0, 0, -9, 0}, true},
        {"too wide", 10, 10, {0, 0, 5, side}, {0, 0, 5, side - 15}, true},
        {"too wide from the left", 10, 10, {0, 0, side, 0}, {0, 0, side - 10, 0}, true},
        {"too many pixels: the height gives way", 60000, 4000, {0, 5000, 0, 0},
         {0, IMAGE_MAX_PIXELS / 60000 - 4000, 0, 0}, true},
    };
    for (const Case &c : cases) {
        ResizeMargins m = c.m;
        EXPECT_EQ(clamp_margins_to_limits(&m, c.w, c.h), c.clamped) << c.what;
        EXPECT_TRUE(m.top == c.want.top && m.bottom == c.want.bottom && m.left == c.want.left &&
                    m.right == c.want.right)
            << c.what << ": " << m.top << " " << m.bottom << " " << m.left << " " << m.right;
        EXPECT_TRUE(image_size_allowed(c.w + m.left + m.right, c.h + m.top + m.bottom)) << c.what;
    }
}

TEST(CanvasHandles, HoverBoundsAreInclusiveAndTheLastMatchWins) {
    ResizeFixture f;
    f.tools.current_tool = TOOL_BRUSH;
    for (u8 n = HANDLE_TOP_LEFT; n <= HANDLE_BOTTOM_RIGHT; n++) canvas_handle(&f.view, n)->visible = 0;
    // Two handles side by side share the column x = 14.
    *canvas_handle(&f.view, HANDLE_LEFT) = CanvasHandle{1, 0, 0, 14, 14};
    *canvas_handle(&f.view, HANDLE_RIGHT) = CanvasHandle{1, 14, 0, 14, 14};
    *canvas_handle(&f.view, HANDLE_BOTTOM) = CanvasHandle{0, 0, 20, 14, 14};
    struct Case { i64 x, y; u8 want; };
    const Case cases[] = {
        {0, 0, HANDLE_LEFT},    {-1, 0, GRAB_NOTHING},   {0, -1, GRAB_NOTHING}, {13, 14, HANDLE_LEFT},
        {14, 7, HANDLE_RIGHT},  {28, 14, HANDLE_RIGHT},  {29, 7, GRAB_NOTHING}, {20, 15, GRAB_NOTHING},
        {5, 25, GRAB_NOTHING},  // hidden handles never match
    };
    for (const Case &c : cases) EXPECT_EQ(grab_under_pointer(&f.target, c.x, c.y), c.want) << c.x << "," << c.y;
}

// A handle drag by window pixels at the given zoom.
static void drag_handle(ResizeFixture &f, u8 handle, i64 wdx, i64 wdy) {
    f.handler = canvas_handle_event;
    f.view.grab_target = handle;
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    f.view.pointer_window_x = f.context.drag_origin_x + wdx;
    f.view.pointer_window_y = f.context.drag_origin_y + wdy;
    InputEvent move = {};
    move.type = EVENT_POINTER_MOVED;
    f.send(move);
    InputEvent release = {};
    release.type = EVENT_BUTTON;
    release.button.button = BUTTON_LEFT;
    release.button.state = KEY_RELEASED;
    f.send(release);
}

TEST(CanvasHandles, DragsResizeAndOneUndoRestores) {
    ResizeFixture f;
    set_zoom_level(&f.view, 2);
    update_canvas_view(&f.view, &f.canvas, f.node);
    drag_handle(f, HANDLE_RIGHT, 10, 0);  // 10 window pixels at zoom 2: 5 columns
    EXPECT_EQ(f.canvas.image.width, 9);
    EXPECT_EQ(f.at(8, 2), FILL);
    EXPECT_EQ(f.view.grab_target, GRAB_NOTHING);
    EXPECT_EQ(f.overlay.margins[3], 0);

    ResizeFixture g;
    drag_handle(g, HANDLE_BOTTOM, 0, -50);  // beyond the top edge: one row is left
    EXPECT_EQ(g.canvas.image.height, 1);

    ResizeFixture h;
    std::vector<u32> before = h.snapshot();
    h.context.alt = true;
    drag_handle(h, HANDLE_LEFT, -3, 0);  // ALT: both sides
    EXPECT_EQ(h.canvas.image.width, 10);
    EXPECT_EQ(h.at(3, 0), 0xFF000000u);
    h.context.alt = false;
    h.context.shift = true;
    drag_handle(h, HANDLE_LEFT, 1, 0);  // SHIFT, where Alt drags are the window manager's
    EXPECT_EQ(h.canvas.image.width, 8);
    h.context.shift = false;
    h.undo_resize();
    drag_handle(h, HANDLE_TOP_LEFT, 5, 1);  // a corner: two sides at once
    EXPECT_EQ(h.canvas.image.width, 5);
    EXPECT_EQ(h.canvas.image.height, 2);
    h.undo_resize();
    EXPECT_EQ(h.canvas.image.width, 10);
    EXPECT_EQ(h.canvas.image.height, 3);
    h.undo_resize();
    EXPECT_EQ(h.snapshot(), before);
}

TEST(SelectionButtons, ExpandCropAndReplace) {
    // Crop past the right edge grows the canvas there with the background value.
    ResizeFixture f;
    mask_add_rect(&f.target, Rect{2, 1, 4, 2});
    select_crop(&f.target);
    EXPECT_EQ(f.canvas.image.width, 4);
    EXPECT_EQ(f.canvas.image.height, 2);
    EXPECT_EQ(f.at(0, 0), 0xFF000012u);
    EXPECT_EQ(f.at(2, 0), FILL);

    // Expand around a floating selection that hangs over the top left.
    ResizeFixture g;
    mask_add_rect(&g.target, Rect{0, 0, 2, 2});
    lift_selection(&g.target);
    g.tools.selection.x = -3;
    g.tools.selection.y = -1;
    select_expand(&g.target);
    EXPECT_EQ(g.canvas.image.width, 7);
    EXPECT_EQ(g.canvas.image.height, 4);
    EXPECT_EQ(g.selected(), (Rect{0, 0, 2, 2}));
    EXPECT_EQ(g.at(3, 1), FILL);         // old (0, 0), lifted: the background value
    EXPECT_EQ(g.at(5, 1), 0xFF000002u);  // old (2, 0)
    EXPECT_EQ(g.at(0, 0), FILL);         // added

    // Replace makes the floating picture the canvas with an empty history.
    ResizeFixture h;
    mask_add_rect(&h.target, Rect{1, 0, 2, 2});
    lift_selection(&h.target);
    h.selection.floating.pixels[3] = 0x80;  // alpha of one floating pixel below 255
    u32 effects = select_replace(&h.target);
    EXPECT_TRUE(effects & PAINT_CANVAS_REPLACED);
    EXPECT_EQ(h.canvas.image.width, 2);
    EXPECT_EQ(h.canvas.image.height, 2);
    EXPECT_EQ(h.at(1, 1), 0xFF000012u);
    EXPECT_TRUE(h.canvas.flags & CANVAS_TRANSPARENT);
    EXPECT_EQ(h.undo_records(), 0);
    EXPECT_FALSE(selection_floating(&h.selection));
    EXPECT_EQ(h.selected(), (Rect{0, 0, 0, 0}));
}
