// The repaint pass on the test platform: what is cleared, which nodes are
// drawn in which order, and what reaches the window.
#include <string>
#include <vector>

#include "paint/paint_document.h"
#include "app/repaint.h"
#include "platform_headless/headless.h"
#include "ui/layout.h"
#include "paint/widgets/widget_fixture.h"

namespace {

// Drives repaint() on the headless platform and checks both the resulting pixels and the
// rectangles handed to the window. Each test builds a small widget tree in an 80 by 50 window,
// links it, marks areas dirty and repaints; repaint_all() does the last three steps for a full
// frame. The dirty list, the pending preview rectangle, the working colours and the widget tree
// are shared state, so SetUp puts the list, the colours and the tree into a known condition.
// Pixels are written as alpha, red, green, blue.
constexpr u32 BLUE = 0xFF0000FF, GREEN = 0xFF00FF00, SENTINEL = 0xFF123456;

class RepaintTest : public WidgetTest {
  protected:
    WindowRecord *window = nullptr;
    void SetUp() override {
        WidgetTest::SetUp();
        headless_reset(80, 50);
        window = platform_create_window(WindowWish{0, 0, 80, 50, false, false}, SPAN_LITERAL("test"));
        ASSERT_NE(window, nullptr);
        // Drops rectangles marked earlier, so that a test sees those it marks itself.
        dirty_list()->length = 0;
        new_widget_tree(80, 50);
        // These match BLUE and GREEN: the first colour button paints blue, the second green.
        g_paint_document.colours.colour1 = Colour{0, 0, 1, 1};
        g_paint_document.colours.colour2 = Colour{0, 1, 0, 1};
    }
    void fill_buffer(u32 colour) {
        BackBuffer *b = &window->back_buffer;
        for (i64 i = 0; i < b->width * b->height; i++) b->pixels[i] = colour;
    }
    void repaint_all() {
        // The tree has to be linked after the last node is added and before the repaint walks it.
        link_tree();
        reset_dirty_to_full(80, 50);
        repaint(window);
    }
    std::vector<Rect> presented() {
        Rect out[16];
        // Taking the rectangles also removes them, so a later call reports just what was presented
        // since.
        i64 n = headless_take_presented(out, 16);
        return std::vector<Rect>(out, out + n);
    }
};

// Colour-button swatches fill their whole node, which makes the drawing order visible.
u32 add_colour_rect(u8 element_id, Rect r, u8 layer, u8 depth = 1) {
    u32 index = add_widget(NodeClass::NONE, element_id, r, depth);
    ui_node(index)->layer = layer;
    return index;
}

TEST_F(RepaintTest, HigherLayersAreDrawnOverLowerOnesWhateverTheirOrder) {
    struct Case {
        u8 first_layer, second_layer;
        u32 centre;
    };
    // The green node is added first and the blue one second. With layers 1 and 0 green ends on
    // top; with equal layers the one added later wins, hence blue for 0 and 0.
    static const Case cases[] = {{1, 0, GREEN}, {0, 1, BLUE}, {0, 0, BLUE}, {3, 2, GREEN}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.first_layer) + " then " + std::to_string(c.second_layer));
        new_widget_tree(80, 50);
        add_colour_rect(ElementId::BUTTON_COLOR2_RECT, Rect{10, 10, 20, 20}, c.first_layer);
        add_colour_rect(ElementId::BUTTON_COLOR1_RECT, Rect{10, 10, 20, 20}, c.second_layer);
        repaint_all();
        EXPECT_EQ(headless_pixel(20, 20), c.centre);
        EXPECT_EQ(headless_pixel(5, 5), g_theme.base);
    }
}

TEST_F(RepaintTest, DisabledSubtreeAndTheRootAreNotDrawn) {
    u32 group = add_widget(NodeClass::NONE, 0, Rect{0, 0, 40, 40});
    // Depth 2 makes this a child of the group, while the green node at depth 1 is its sibling and
    // stays visible.
    add_colour_rect(ElementId::BUTTON_COLOR1_RECT, Rect{10, 10, 20, 20}, 0, 2);
    add_colour_rect(ElementId::BUTTON_COLOR2_RECT, Rect{50, 10, 20, 20}, 0);
    ui_node(0)->element_id = ElementId::BUTTON_COLOR1_RECT;  // would paint everything blue
    // The flag is set on the group alone, yet its child must vanish too.
    ui_node(group)->flags_a |= NODE_A_DISABLED;
    repaint_all();
    EXPECT_EQ(headless_pixel(20, 20), g_theme.base);
    EXPECT_EQ(headless_pixel(60, 20), GREEN);
    ui_node(group)->flags_a &= u8(~NODE_A_DISABLED);
    repaint_all();
    EXPECT_EQ(headless_pixel(20, 20), BLUE);
}

TEST_F(RepaintTest, AreaUnderTheCanvasIsLeftToTheCanvas) {
    // A canvas node of a class that draws nothing shows what the clear left.
    u32 canvas = add_widget(NodeClass::NONE, ElementId::CANVAS, Rect{10, 10, 30, 20});
    // A colour that the repaint does not use shows which pixels it left alone.
    fill_buffer(SENTINEL);
    repaint_all();
    for (i64 y = 10; y < 30; y++)
        for (i64 x = 10; x < 40; x++) ASSERT_EQ(headless_pixel(x, y), SENTINEL) << x << "," << y;
    // The first four points lie just outside each edge. The canvas covers x 10 to 39 and y 10 to
    // 29, so 40 and 30 are already outside.
    const i64 around[][2] = {{9, 15}, {40, 15}, {20, 9}, {20, 30}, {0, 0}, {79, 49}};
    for (const auto &p : around) EXPECT_EQ(headless_pixel(p[0], p[1]), g_theme.base) << p[0] << "," << p[1];

    // A hidden canvas paints nothing, so its area is cleared like the rest.
    ui_node(canvas)->flags_a |= NODE_A_DISABLED;
    repaint_all();
    EXPECT_EQ(headless_pixel(20, 20), g_theme.base);
}

TEST_F(RepaintTest, OnlyTheDirtyRectanglesReachTheWindow) {
    add_colour_rect(ElementId::BUTTON_COLOR1_RECT, Rect{0, 0, 80, 50}, 0);
    link_tree();
    reset_dirty_to_full(80, 50);
    repaint(window);
    // Discards the record of the first full frame, which would otherwise be counted below.
    presented();
    g_paint_document.colours.colour1 = Colour{1, 0, 0, 1};
    mark_rect_dirty(2, 3, 10, 4);
    mark_rect_dirty(200, 3, 10, 4);  // outside the window: nothing to show
    // The preview rectangle is kept apart from the dirty list; the repaint presents it after the
    // listed ones and then empties it.
    ui_set_pending_preview_rect(Rect{60, 40, 5, 5});
    repaint(window);
    std::vector<Rect> got = presented();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_TRUE(got[0].x == 2 && got[0].y == 3 && got[0].w == 10 && got[0].h == 4);
    EXPECT_TRUE(got[1].x == 60 && got[1].y == 40 && got[1].w == 5 && got[1].h == 5);
    EXPECT_EQ(pending_preview_rect.w, 0);
    EXPECT_EQ(dirty_list()->length, 0);
    // Inside the rectangles the new colour, outside them still the old frame.
    EXPECT_EQ(headless_pixel(5, 5), 0xFFFF0000u);
    // The button covers the whole window, so a repaint that ignored the rectangles would turn the
    // pixel at 30, 30 red as well.
    EXPECT_EQ(headless_pixel(62, 42), 0xFFFF0000u);
    EXPECT_EQ(headless_pixel(30, 30), BLUE);

    repaint(window);  // nothing dirty: nothing presented
    EXPECT_TRUE(presented().empty());
}

TEST_F(RepaintTest, PendingLayoutRunsBeforeTheNodesAreDrawn) {
    u32 bar = add_widget(NodeClass::SEPARATOR, 0, Rect{0, 0, 0, 0});
    // The node starts with no size, so the width of 12 checked below can come only from the layout
    // pass.
    ui_node(bar)->min_width = 12;
    ui_node(bar)->min_height = 6;
    ui_request_layout();
    repaint_all();
    EXPECT_FALSE(layout_needed);
    EXPECT_EQ(ui_node(bar)->w, 12);
    // Half of 12 by 6 is added to the position to sample the middle of the bar, wherever the
    // layout put it.
    EXPECT_EQ(headless_pixel(ui_node(bar)->x + 6, ui_node(bar)->y + 3), g_theme.box_border);
}

TEST_F(RepaintTest, ClosedWindowShowsNothingButTheListIsEmptied) {
    mark_rect_dirty(0, 0, 10, 10);
    window->flags &= ~u32(WINDOW_ALIVE);
    repaint(window);
    EXPECT_TRUE(presented().empty());
    // The list is emptied even though nothing was shown, so rectangles do not pile up for a window
    // that is gone.
    EXPECT_EQ(dirty_list()->length, 0);
    mark_rect_dirty(0, 0, 10, 10);
    repaint(nullptr);
    EXPECT_EQ(dirty_list()->length, 0);
}

}  // namespace
