// The program's spine on the test platform: start-up, turns, quitting.
#include <algorithm>

#include <gtest/gtest.h>

#include "app/app.h"
#include "app/app_state.h"
#include "paint/view.h"
#include "ui/dirty_rects.h"
#include "ui/node.h"
#include "platform_headless/headless.h"

// Runs the application on the headless platform and checks what reaches its window. A test that
// needs the application first resets the platform to a window size, then calls app_start, queues
// input or changes state, and lets app_turn process it; pixels, cursor and presented rectangles
// are read back afterwards. Tests about repainting take the presented rectangles once before the
// change, so that the second take holds only what the change caused.
static InputEvent event_of(u8 type) {
    InputEvent e = {};
    e.type = type;
    return e;
}

TEST(Spine, StartsPaintsTheBackgroundAndQuitsOnClose) {
    headless_reset(320, 200);
    ASSERT_EQ(app_start(), 0);
    EXPECT_EQ(std::string(headless_title().pointer, size_t(headless_title().length)), "Pellimo  |  0.5.1");
    EXPECT_EQ(g_view.zoom_levels.length, 31);
    headless_queue_event(event_of(EVENT_FOCUS));
    ASSERT_TRUE(app_turn());
    // Every pixel, column 0 and the last row included, was drawn and presented.
    for (i64 y = 0; y < 200; y++)
        for (i64 x = 0; x < 320; x++) ASSERT_EQ(headless_pixel(x, y) >> 24, 0xffu) << x << "," << y;
    EXPECT_EQ(headless_cursor(), CURSOR_ARROW);

    // A close event makes the turn return false, the signal to stop taking turns; app_shutdown
    // comes after it and reports success as 0.
    headless_queue_event(event_of(EVENT_WINDOW_CLOSED));
    EXPECT_FALSE(app_turn());
    EXPECT_EQ(app_shutdown(), 0);
}

TEST(Spine, ResizeRepaintsTheWholeNewArea) {
    headless_reset(100, 80);
    ASSERT_EQ(app_start(), 0);
    ASSERT_TRUE(app_turn());
    headless_resize(260, 90);
    Rect presented[16];
    // Drops the rectangles of the start-up frame, so the count below belongs to the resize alone.
    headless_take_presented(presented, 16);
    ASSERT_TRUE(app_turn());
    EXPECT_EQ(headless_window()->back_buffer.width, 260);
    // The last pixel of the 260 by 90 window lies outside the old 100 by 80 area, so it shows that
    // the new part was painted too.
    EXPECT_EQ(headless_pixel(259, 89) >> 24, 0xffu);
    EXPECT_EQ(headless_pixel(0, 0) >> 24, 0xffu);
    i64 n = headless_take_presented(presented, 16);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(presented[0].w, 260);
    EXPECT_EQ(presented[0].h, 90);
}

TEST(Spine, PortableNames) {
    struct Case {
        const char *name;
        bool portable;
    };
    // The match ignores case and accepts the word anywhere in the name; a name one letter short of
    // it does not count.
    static const Case cases[] = {{"pellimo", false},     {"pellimo_PORTABLE", true}, {"PortAble", true},
                                 {"portabl", false},     {"xportablex.exe", true},   {"", false}};
    for (const Case &c : cases) EXPECT_EQ(is_portable_name(span_from_cstr(c.name)), c.portable) << c.name;
}

TEST(Spine, RectangleAtTheLeftEdgeIsPresentedWhole) {
    headless_reset(200, 100);
    ASSERT_EQ(app_start(), 0);
    ASSERT_TRUE(app_turn());
    Rect presented[8];
    headless_take_presented(presented, 8);
    mark_rect_dirty(0, 10, 50, 20);
    ASSERT_TRUE(app_turn());
    ASSERT_EQ(headless_take_presented(presented, 8), 1);
    EXPECT_EQ(presented[0].x, 0);
    EXPECT_EQ(presented[0].w, 50);
    EXPECT_EQ(presented[0].y, 10);
    EXPECT_EQ(presented[0].h, 20);
}

static InputEvent pointer_at(i64 x, i64 y) {
    InputEvent e = {};
    e.type = EVENT_POINTER_MOVED;
    e.pointer.x = x;
    e.pointer.y = y;
    return e;
}

TEST(Spine, HoveringAButtonRepaintsOnlyThatButton) {
    headless_reset(1280, 720);
    ASSERT_EQ(app_start(), 0);
    headless_queue_event(pointer_at(5, 400));  // over no button
    ASSERT_TRUE(app_turn());
    u32 index = ui_find(ElementId::CANVAS_ZOOM_PLUS);
    ASSERT_NE(index, 0u);
    const UiNode button = *ui_node(index);
    Rect presented[16];
    headless_take_presented(presented, 16);

    headless_queue_event(pointer_at(button.x + button.w / 2, button.y + button.h / 2));
    ASSERT_TRUE(app_turn());
    i64 n = headless_take_presented(presented, 16);
    ASSERT_GE(n, 1);
    // The button and its tooltip (the two may be merged): nothing else changed its look.
    const UiNode *tooltip = ui_find_node(ElementId::TOOLTIP);
    ASSERT_NE(tooltip, nullptr);
    // The allowed area is the box around button and tooltip. A button spanning x 100 to 120 and a
    // tooltip spanning 90 to 150 give left 90 and right 150.
    i64 left = std::min(button.x, tooltip->x), top = std::min(button.y, tooltip->y);
    i64 right = std::max(button.x + button.w, tooltip->x + tooltip->w);
    i64 bottom = std::max(button.y + button.h, tooltip->y + tooltip->h);
    bool button_presented = false;
    for (i64 i = 0; i < n; i++) {
        const Rect &r = presented[i];
        // One single rectangle has to cover the whole button; several that cover it piecewise
        // would not count.
        button_presented |= r.x <= button.x && r.y <= button.y && r.x + r.w >= button.x + button.w &&
                            r.y + r.h >= button.y + button.h;
        EXPECT_TRUE(r.x >= left && r.y >= top && r.x + r.w <= right && r.y + r.h <= bottom)
            << r.x << "," << r.y << " " << r.w << "x" << r.h;
    }
    EXPECT_TRUE(button_presented);
}
