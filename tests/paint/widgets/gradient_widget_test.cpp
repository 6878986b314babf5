// The colour sliders: where the hue bar's six segments fall and where the
// marker sits.
#include "paint/paint_document.h"
#include "widget_fixture.h"

namespace {

constexpr u32 BG = 0xFF808080;

TEST_F(WidgetTest, HueBarOfOneHundredPixelsSpreadsTheRemainderOverTheLaterSegments) {
    i64 widths[6];
    hue_segment_widths(100, widths);
    const i64 expected[6] = {16, 16, 17, 17, 17, 17};
    for (int k = 0; k < 6; k++) EXPECT_EQ(widths[k], expected[k]) << "segment " << k;

    // Each segment starts and ends on its pure colours, so each colour appears
    // on the last column of one segment and the first of the next.
    new_widget_tree(100, 6);
    u32 hue = add_widget(NodeClass::GRADIENT, ElementId::GRADIENT_HUE, Rect{0, 0, 100, 6});
    g_paint_document.colours.colour1 = Colour{1, 0, 0.3f, 1};  // hue 0.95: the marker stays right of the stops
    TestSurface s(100, 6, BG);
    target(s);
    draw(hue, s.all());
    struct Stop {
        u32 colour;
        i64 last, first;
    };
    static const Stop stops[] = {{0xFFFFFF00, 15, 16}, {0xFF00FF00, 31, 32}, {0xFF00FFFF, 48, 49},
                                 {0xFF0000FF, 65, 66}, {0xFFFF00FF, 82, 83}};
    for (const Stop &stop : stops) {
        EXPECT_EQ(s.at(stop.last, 3), stop.colour) << stop.last;
        EXPECT_EQ(s.at(stop.first, 3), stop.colour) << stop.first;
        EXPECT_NE(s.at(stop.last - 1, 3), stop.colour) << stop.last - 1;
        EXPECT_NE(s.at(stop.first + 1, 3), stop.colour) << stop.first + 1;
    }
}

TEST_F(WidgetTest, MarkerRunsFromTheNodesLeftEdgeToItsRightEdge) {
    struct Case {
        f32 red;
        i64 marker_x;
    };
    // Node x 10, width 50: x_m = truncate(46 t + 10).
    static const Case cases[] = {{0, 10}, {1, 56}, {0.5f, 33}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.red);
        new_widget_tree(70, 8);
        u32 red = add_widget(NodeClass::GRADIENT, ElementId::GRADIENT_RED, Rect{10, 0, 50, 8});
        ui_node(red)->padding[SIDE_LEFT] = 2;  // the marker ignores the padding
        ui_node(red)->padding[SIDE_RIGHT] = 2;
        g_paint_document.colours.colour1 = Colour{c.red, 0, 0, 1};
        TestSurface s(70, 8, BG);
        target(s);
        draw(red, s.all());
        const u32 edge = blend_pixel(0xFFFFFFFF, 0x88000000);
        EXPECT_EQ(s.at(c.marker_x, 4), edge);
        EXPECT_EQ(s.at(c.marker_x + 1, 4), 0xFFFFFFFFu);
        EXPECT_EQ(s.at(c.marker_x + 2, 4), 0xFFFFFFFFu);
        EXPECT_EQ(s.at(c.marker_x + 3, 4), edge);
        EXPECT_EQ(s.at(60, 4), BG);  // nothing right of the node
        EXPECT_EQ(s.at(9, 4), BG);
    }
}

TEST_F(WidgetTest, MarkerOfAnOutOfRangeColourStaysOnTheNode) {
    new_widget_tree(70, 8);
    u32 alpha = add_widget(NodeClass::GRADIENT, ElementId::GRADIENT_ALPHA, Rect{10, 0, 50, 8});
    g_paint_document.colours.colour1 = Colour{0, 0, 0, 7.0f};
    TestSurface s(70, 8, BG);
    target(s);
    draw(alpha, s.all());
    EXPECT_EQ(s.at(59, 4), blend_pixel(0xFFFFFFFF, 0x88000000));
    EXPECT_EQ(s.at(60, 4), BG);
    EXPECT_TRUE(s.guards_intact());
}

}  // namespace
