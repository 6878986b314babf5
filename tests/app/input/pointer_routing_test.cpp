// Which node receives pointer events: clicks, drags across nodes, and the
// click that only brings the window to the front.
#include "input_fixture.h"

using PointerRouting = InputFixture;

TEST_F(PointerRouting, AClickNeedsTheReleaseOverTheSameNode) {
    move_to_node(ElementId::TOOL_ERASER);
    press();
    move_to_node(ElementId::TOOL_FILL);
    release();
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_BRUSH);
    EXPECT_EQ(interaction.pressed, 0u);

    click_node(ElementId::TOOL_ERASER);
    EXPECT_EQ(g_tools.current_tool, TOOL_ERASER);
    EXPECT_EQ(g_tools.last_tool, TOOL_ERASER);
}

TEST_F(PointerRouting, ADragFromAButtonKeepsGoingToItAndThenFollowsTheHover) {
    std::vector<u32> before = snapshot();
    const f32 zoom = g_view.zoom;
    move_to_node(ElementId::CANVAS_ZOOM_PLUS);
    turn();
    EXPECT_EQ(headless_cursor(), CURSOR_HAND);  // hand over a button
    press();
    // Dragged over the canvas: the button keeps the events, nothing is painted.
    move_canvas(100, 100);
    move_canvas(140, 120);
    release();
    turn();
    EXPECT_EQ(g_view.zoom, zoom);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(interaction.pressed, 0u);
    EXPECT_EQ(interaction.target, ui_find(ElementId::CANVAS));
    EXPECT_EQ(headless_cursor(), CURSOR_ARROW);

    // The other way round: a stroke dragged off the canvas onto the button
    // still ends at the release and takes the button's cursor.
    press();
    move_to_node(ElementId::CANVAS_ZOOM_PLUS);
    release();
    turn();
    EXPECT_EQ(g_stroke.active, 0);
    EXPECT_EQ(g_view.zoom, zoom);  // no click: the press was on the canvas
    EXPECT_EQ(g_canvas.history.records.length, 1);
    EXPECT_EQ(interaction.target, ui_find(ElementId::CANVAS_ZOOM_PLUS));
    EXPECT_EQ(headless_cursor(), CURSOR_HAND);
}

TEST_F(PointerRouting, TheClickThatFocusesTheWindowDoesNotPaint) {
    std::vector<u32> before = snapshot();
    headless_window()->flags &= ~u32(WINDOW_FOCUSED);
    move_canvas(50, 50);
    turn();
    headless_window()->flags |= WINDOW_FOCUSED;
    press();
    move_canvas(60, 50);
    release();
    turn();
    EXPECT_EQ(snapshot(), before);
    EXPECT_FALSE(g_canvas.modified);

    // Once focused, the same click paints.
    move_canvas(50, 50);
    press();
    release();
    turn();
    EXPECT_EQ(pixel(50, 50), 0xff000000u);
}
