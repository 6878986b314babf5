// Shortcuts and pointer grabs that act on the selection and the canvas handles.
#include "paint/paint_document.h"
#include "input_fixture.h"

#include "paint/selection_state.h"

using SelectionKeys = InputFixture;

static bool rect_is(Rect r, i64 x, i64 y, i64 w, i64 h) { return r.x == x && r.y == y && r.w == w && r.h == h; }

TEST_F(SelectionKeys, ArrowsMoveTheSelectionByOneOrTenAndRepeat) {
    move_canvas(100, 100);
    chord('A');
    turn();
    ASSERT_TRUE(rect_is(g_tools.selection, 0, 0, 800, 600));
    key(39, KEY_PRESSED);  // right
    key(39, KEY_REPEATED);
    key(39, KEY_RELEASED);
    turn();
    EXPECT_EQ(g_tools.selection.x, 2);
    EXPECT_TRUE(g_selection.flags & SELECTION_FLOATING);
    key(KEY_CTRL, KEY_PRESSED);
    tap(40);  // down
    key(KEY_CTRL, KEY_RELEASED);
    turn();
    EXPECT_EQ(g_tools.selection.y, 10);
    // Escape puts the floating pixels down and forgets the rectangle.
    tap(KEY_ESC);
    turn();
    EXPECT_EQ(g_tools.selection.w, 0);
    EXPECT_FALSE(g_selection.flags & SELECTION_FLOATING);
    // Without a selection the arrows do nothing.
    tap(37);
    turn();
    EXPECT_EQ(g_tools.selection.x, 0);
}

TEST_F(SelectionKeys, DeleteClearsTheSelectedPixelsAsOneStep) {
    move_canvas(100, 100);
    press();
    move_canvas(200, 100);
    release();
    turn();
    ASSERT_EQ(pixel(150, 100), 0xff000000u);
    chord('A');
    tap(46);
    turn();
    EXPECT_EQ(pixel(150, 100), 0xffffffffu);
    chord('Z');
    turn();
    EXPECT_EQ(pixel(150, 100), 0xff000000u);
    // CTRL+SHIFT+A forgets the rectangle.
    chord('A', true);
    turn();
    EXPECT_EQ(g_tools.selection.w, 0);
}

TEST_F(SelectionKeys, RightPressOnTheSelectionBodyDeselects) {
    move_canvas(100, 100);
    chord('A');
    tap('S');
    turn();
    ASSERT_EQ(g_tools.current_tool, TOOL_SELECT_RECT);
    ASSERT_NE(g_tools.selection.w, 0);
    press(BUTTON_RIGHT);
    release(BUTTON_RIGHT);
    turn();
    EXPECT_EQ(g_tools.selection.w, 0);
    EXPECT_EQ(g_view.grab_target, 0);
}

// The bottom-right handle sits just outside the canvas corner at zoom 1.
TEST_F(SelectionKeys, AHandleTakesThePressFromTheBrushUnlessSpaceIsHeld) {
    const CanvasHandle *h = canvas_handle(&g_paint_document.view, HANDLE_RIGHT);
    ASSERT_TRUE(h->visible & 1);
    std::vector<u32> before = snapshot();
    i64 hx = h->x + h->w / 2, hy = h->y + h->h / 2;

    // Over the handle first, then Space: the handle lets go of the pointer.
    move(hx, hy);
    key(KEY_SPACE, KEY_PRESSED);
    move(hx, hy);
    press();
    move(hx + 20, hy);
    release();
    key(KEY_SPACE, KEY_RELEASED);
    turn();
    EXPECT_EQ(g_canvas.image.width, 800);  // Space panned instead
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
    g_paint_document.view.pan_x = g_paint_document.view.pan_y = 0;
    update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, canvas_node_rect());

    move(hx, hy);
    turn();
    EXPECT_EQ(headless_cursor(), CURSOR_RESIZE_WE);  // the horizontal resize shape
    press();
    move(hx + 20, hy);
    release();
    turn();
    EXPECT_EQ(g_canvas.image.width, 820);
    EXPECT_EQ(g_canvas.image.height, 600);
    for (i64 y = 0; y < 600; y += 7)
        for (i64 x = 0; x < 800; x += 7) ASSERT_EQ(pixel(x, y), before[size_t(y * 800 + x)]) << x << "," << y;
    chord('Z');
    turn();
    EXPECT_EQ(g_canvas.image.width, 800);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(SelectionKeys, AHandlePressWithTheFillToolResizesAndFillsNothing) {
    g_paint_document.colours.colour1 = Colour{1, 0, 0, 1};
    tap('F');
    const CanvasHandle *h = canvas_handle(&g_paint_document.view, HANDLE_BOTTOM);
    ASSERT_TRUE(h->visible & 1);
    move(h->x + h->w / 2, h->y + h->h / 2);
    press();
    move(at_x, at_y + 10);
    release();
    turn();
    EXPECT_EQ(g_canvas.image.height, 610);
    EXPECT_EQ(pixel(400, 300), 0xffffffffu);
    // Away from the handles the fill tool fills.
    move_canvas(400, 300);
    press();
    release();
    turn();
    EXPECT_EQ(pixel(400, 300), 0xffff0000u);
}
