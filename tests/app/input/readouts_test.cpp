// The live read-outs of the canvas tools, driven through the input handler:
// the colour under the picker, the rectangle being dragged, a pending canvas
// resize, the swatch help, and the read-out going when the tool changes.
#include <string>

#include "paint/paint_document.h"
#include "input_fixture.h"
#include "paint/colour_ops.h"
#include "paint/tooltip_readouts.h"
#include "ui/tooltip.h"

namespace {

std::string str(Span s) { return std::string(s.pointer ? s.pointer : "", size_t(s.length)); }

struct ReadoutTest : InputFixture {
    static const UiNode *tip() { return ui_find_node(ElementId::TOOLTIP); }
    static bool shown() { return !(tip()->flags_a & NODE_A_DISABLED); }
    static std::string text() { return str(tooltip_text()); }
    // Where a read-out beside the pointer lands while it fits in the window.
    static void expect_beside(i64 pointer_x, i64 pointer_y) {
        EXPECT_EQ(tip()->x, pointer_x + 10);
        EXPECT_EQ(tip()->y, pointer_y + 10);
    }
};

TEST_F(ReadoutTest, PickerReadOutFollowsThePointerAndPreviewsThePixel) {
    canvas_pixels(&g_canvas)[100 * 800 + 100] = 0xFF2040C0u;
    tap('K');
    move_canvas(100, 100);
    turn();
    ASSERT_EQ(current_tooltip(), TOOLTIP_KIND_COLOR_PICK);
    ASSERT_TRUE(shown());
    expect_beside(wx(100), wy(100));
    EXPECT_GE(tip()->h, 32);
    EXPECT_EQ(text().rfind("RGB:  32, 64, 192\nHex:  #2040c0\n", 0), 0u) << text();
    EXPECT_NE(text().find("Position: 100, 100"), std::string::npos) << text();
    // The preview square on the window shows the pixel itself.
    const UiNode *t = tip();
    EXPECT_EQ(headless_pixel(t->x + t->padding[SIDE_LEFT] + 16, t->y + t->padding[SIDE_TOP] + 16), 0xFF2040C0u);

    move_canvas(300, 250);
    turn();
    expect_beside(wx(300), wy(250));
    EXPECT_NE(text().find("Position: 300, 250"), std::string::npos) << text();
    EXPECT_EQ(text().rfind("RGB:  255, 255, 255\n", 0), 0u) << text();
}

TEST_F(ReadoutTest, SelectRectDragShowsPositionAndSizeUntilRelease) {
    tap('S');
    move_canvas(10, 10);
    turn();
    press();
    move_canvas(20, 15);
    turn();
    ASSERT_EQ(current_tooltip(), TOOLTIP_KIND_SELECT_RECT);
    ASSERT_TRUE(shown());
    EXPECT_EQ(text(), "Pos: 10, 10\nSize: 11, 6");
    expect_beside(wx(20), wy(15));

    // Dragging up and left of the start flips the rectangle's corner.
    move_canvas(4, 2);
    turn();
    EXPECT_EQ(text(), "Pos: 4, 2\nSize: 7, 9");
    release();
    turn();
    EXPECT_FALSE(shown());
    EXPECT_EQ(current_tooltip(), 0);
}

TEST_F(ReadoutTest, HandleDragShowsTheResizeUntilRelease) {
    const CanvasHandle h = *canvas_handle(&g_paint_document.view, HANDLE_RIGHT);
    ASSERT_TRUE(h.visible & 1);
    move(h.x + h.w / 2, h.y + h.h / 2);
    turn();
    press();
    move(at_x + 5, at_y);
    turn();
    ASSERT_EQ(current_tooltip(), TOOLTIP_KIND_RESIZE);
    ASSERT_TRUE(shown());
    EXPECT_EQ(text().rfind("800, 600 -> 805, 600\n\n", 0), 0u) << text();
    // The read-out flips to the pointer's left when the window has no room.
    EXPECT_LE(tip()->x + tip()->w, 1280);
    EXPECT_TRUE(tip()->x == at_x + 10 || tip()->x == 1280 - tip()->w) << tip()->x;
    EXPECT_EQ(tip()->y, at_y + 10);

    move(at_x - 8, at_y);
    turn();
    EXPECT_EQ(text().rfind("800, 600 -> 797, 600\n\n", 0), 0u) << text();
    release();
    turn();
    EXPECT_FALSE(shown());
    EXPECT_EQ(g_canvas.image.width, 797);
}

TEST_F(ReadoutTest, SwatchHelpShowsTheHoveredSwatchOffTheList) {
    const UiNode *list = ui_find_node(ElementId::SWATCH_LIST);
    ASSERT_NE(list, nullptr);
    ASSERT_GT(g_swatches.columns, 1);
    const i64 x0 = list->x + list->padding[SIDE_LEFT], y0 = list->y + list->padding[SIDE_TOP];
    for (i32 column = 0; column < 2; column++) {
        move(x0 + column * g_swatches.cell_w + g_swatches.cell_w / 2, y0 + g_swatches.cell_h / 2);
        turn();
        ui_tooltip_tick(platform_microseconds() + 1000000);  // the pointer has rested
        ASSERT_EQ(current_tooltip(), TOOLTIP_KIND_SWATCH);
        ASSERT_TRUE(shown());
        char info[COLOR_INFO_CAPACITY];
        i64 n = format_color_info(color_to_pixel(*swatch_at(&g_swatches, column, 0)), false, info, sizeof info);
        EXPECT_EQ(text().rfind("Color swatches.\n", 0), 0u);
        EXPECT_EQ(text().substr(text().size() - size_t(n)), std::string(info, size_t(n))) << column;
        // Off the list, inside the window.
        Rect tip_rect = {tip()->x, tip()->y, tip()->w, tip()->h};
        Rect list_rect = {list->x, list->y, list->w, list->h};
        EXPECT_FALSE(rects_meet(tip_rect, list_rect));
        EXPECT_LE(tip()->x + tip()->w, 1280);
    }
    move_canvas(100, 100);
    turn();
    EXPECT_FALSE(shown());
}

// The old read-out's place shows the canvas again once it goes.
TEST_F(ReadoutTest, ChoosingAToolHidesThePickerReadOut) {
    struct Case {
        const char *how;
        bool hold_z;
    };
    for (const Case c : {Case{"tool key", false}, Case{"Z released", true}}) {
        SCOPED_TRACE(c.how);
        tap('B');
        if (c.hold_z) key('Z', KEY_PRESSED);
        else tap('K');
        move_canvas(50, 50);
        turn();
        ASSERT_EQ(current_tooltip(), TOOLTIP_KIND_COLOR_PICK);
        const Rect was = {tip()->x, tip()->y, tip()->w, tip()->h};
        if (c.hold_z) key('Z', KEY_RELEASED);
        else tap('B');
        turn();
        EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
        EXPECT_FALSE(shown());
        EXPECT_EQ(current_tooltip(), 0);
        EXPECT_EQ(headless_pixel(was.x + was.w / 2, was.y + was.h / 2), 0xFFFFFFFFu);
    }
}

}  // namespace
