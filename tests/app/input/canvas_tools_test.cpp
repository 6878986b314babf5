// Strokes and their undo, the wheel, the pan drag and the colour picker,
// driven through the input handler like a user would.
#include "paint/paint_document.h"
#include "app/settings.h"
#include "input_fixture.h"

using CanvasTools = InputFixture;

// A fast diagonal move: the brush fills every pixel of the line between samples.
TEST_F(CanvasTools, StrokeThenUndoRestoresTheExactPixels) {
    // Something under the stroke that undo must bring back exactly.
    for (i64 x = 0; x < 800; x++) canvas_pixels(&g_canvas)[200 * 800 + x] = 0xff00ff00u + u32(x & 0xff);
    committed_copy_sync(&g_paint_document.canvas);
    std::vector<u32> original = snapshot();

    move_canvas(100, 190);
    turn();
    press();
    move_canvas(130, 210);
    release();
    turn();
    for (i64 y = 190; y <= 210; y++) {
        // Bresenham steps one row per pixel and 1.5 columns per row here.
        bool row_painted = false;
        for (i64 x = 100; x <= 130; x++) row_painted |= pixel(x, y) == 0xff000000u;
        EXPECT_TRUE(row_painted) << "row " << y;
    }
    EXPECT_EQ(pixel(100, 190), 0xff000000u);
    EXPECT_EQ(pixel(130, 210), 0xff000000u);
    EXPECT_TRUE(g_canvas.modified);
    EXPECT_FALSE(ui_find_node(ElementId::NOT_SAVED_WARNING)->flags_a & NODE_A_DISABLED);
    EXPECT_EQ(std::string(headless_title().pointer, size_t(headless_title().length)), "Pellimo  |  0.5.1  |  *untitled");
    Span shown = ui_text(ui_find_node(ElementId::FILE_NAME)->text);
    EXPECT_EQ(std::string(shown.pointer, size_t(shown.length)), "*untitled");
    std::vector<u32> after_first = snapshot();

    // A right-button stroke paints Colour 2.
    g_paint_document.colours.colour2 = Colour{1, 0, 0, 1};
    move_canvas(300, 300);
    press(BUTTON_RIGHT);
    move_canvas(320, 300);
    release(BUTTON_RIGHT);
    turn();
    for (i64 x = 300; x <= 320; x++) ASSERT_EQ(pixel(x, 300), 0xffff0000u) << x;
    EXPECT_EQ(g_canvas.history.records.length, 2);

    chord('Z');
    turn();
    EXPECT_EQ(snapshot(), after_first);
    chord('Z');
    turn();
    EXPECT_EQ(snapshot(), original);
    chord('Z');
    turn();
    EXPECT_EQ(snapshot(), original);
}

TEST_F(CanvasTools, UndoDuringAStrokeTakesTheWholeStrokeAway) {
    std::vector<u32> original = snapshot();
    move_canvas(40, 40);
    press();
    move_canvas(60, 40);
    chord('Z');
    move_canvas(80, 40);
    release();
    turn();
    EXPECT_EQ(snapshot(), original);
    EXPECT_EQ(g_canvas.history.records.length, 0);
}

TEST_F(CanvasTools, WheelZoomsAroundThePointer) {
    move_canvas(200, 150);
    turn();
    wheel(+1);
    turn();
    EXPECT_EQ(g_view.zoom, 2.f);
    // The canvas point under the pointer stays under it, give or take the
    // half pixel of an odd-sized view.
    EXPECT_NEAR(g_view.pointer_canvas_x, 200, 1);
    EXPECT_NEAR(g_view.pointer_canvas_y, 150, 1);
    EXPECT_EQ(interaction.pointer_canvas[0], g_view.pointer_canvas_x);
    wheel(-1);
    wheel(-1);
    turn();
    EXPECT_EQ(g_view.zoom, 0.5f);
}

// Which turn zooms and which pans, with the plain wheel's setting both ways.
TEST_F(CanvasTools, WheelModifiersAndAxis) {
    struct Case { u16 held; bool horizontal, wheel_zooms; f32 zoom; bool pans_x, pans_y; };
    const Case cases[] = {
        {0, false, true, 2, false, false},
        {0, false, false, 1, false, true},
        {KEY_CTRL, false, false, 2, false, false},
        {KEY_CTRL, false, true, 2, false, false},
        {KEY_SHIFT, false, true, 1, true, false},
        {0, true, true, 1, true, false},
        {KEY_CTRL, true, true, 1, true, false},  // a sideways turn never zooms
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.held << " " << c.horizontal << " " << c.wheel_zooms);
        g_settings.wheel_zooms = c.wheel_zooms;
        zoom_reset(&g_paint_document.view);
        g_paint_document.view.pan_x = 0, g_paint_document.view.pan_y = 0;
        turn();  // the view is laid out again before the pointer is placed on it
        move_canvas(200, 150);
        if (c.held) key(c.held, KEY_PRESSED);
        wheel(+1, c.horizontal);
        if (c.held) key(c.held, KEY_RELEASED);
        turn();
        EXPECT_EQ(g_view.zoom, c.zoom);
        EXPECT_EQ(g_view.pan_x != 0 && c.zoom == 1, c.pans_x);
        EXPECT_EQ(g_view.pan_y != 0 && c.zoom == 1, c.pans_y);
    }
    g_settings.wheel_zooms = true;
}

// + and - step about the view centre, Ctrl+1 is 100 %, Ctrl+0 fits.
TEST_F(CanvasTools, ZoomKeys) {
    tap(KEY_EQUAL);
    tap(KEY_KEYPAD_ADD);
    turn();
    EXPECT_EQ(g_view.zoom, 3.f);
    EXPECT_EQ(g_view.pan_x, 0.f);
    tap(KEY_MINUS);
    turn();
    EXPECT_EQ(g_view.zoom, 2.f);
    chord(KEY_1);
    turn();
    EXPECT_EQ(g_view.zoom, 1.f);
    tap(KEY_2);
    chord(KEY_1);
    turn();
    EXPECT_EQ(g_colours.active, ACTIVE_COLOUR_2);
    for (int i = 0; i < 4; i++) tap(KEY_EQUAL);
    chord(KEY_0);
    turn();
    Rect node = canvas_node_rect();
    EXPECT_LE(g_view.zoom, 1.f);
    EXPECT_LE(i64(g_canvas.image.width * g_view.zoom), node.w);
    EXPECT_LE(i64(g_canvas.image.height * g_view.zoom), node.h);
}

TEST_F(CanvasTools, MiddleDragPansWithAnyToolAndReturnsToIt) {
    tap('E');
    move_canvas(200, 200);
    turn();
    std::vector<u32> before = snapshot();
    press(BUTTON_MIDDLE);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_PAN);
    move(at_x + 30, at_y - 20);
    turn();
    EXPECT_FLOAT_EQ(g_view.pan_x, -30.f);
    EXPECT_FLOAT_EQ(g_view.pan_y, 20.f);
    // The canvas moved with the pointer: the same canvas pixel is under it.
    EXPECT_EQ(g_view.pointer_canvas_x, 200);
    EXPECT_EQ(g_view.pointer_canvas_y, 200);
    release(BUTTON_MIDDLE);
    turn();
    EXPECT_EQ(g_tools.current_tool, TOOL_ERASER);
    EXPECT_EQ(g_view.grab_target, 0);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(CanvasTools, PanToolDragsWithTheLeftButton) {
    tap('H');
    move_canvas(200, 200);
    press();
    move(at_x - 10, at_y - 10);
    release();
    turn();
    EXPECT_FLOAT_EQ(g_view.pan_x, 10.f);
    EXPECT_FLOAT_EQ(g_view.pan_y, 10.f);
    EXPECT_EQ(g_view.grab_target, 0);
    EXPECT_EQ(headless_cursor(), CURSOR_MOVE);
}

TEST_F(CanvasTools, ZoomToolZoomsInWithLeftAndOutWithRight) {
    tap('M');
    move_canvas(100, 100);
    press();
    release();
    turn();
    EXPECT_EQ(g_view.zoom, 2.f);
    press(BUTTON_RIGHT);
    release(BUTTON_RIGHT);
    press(BUTTON_RIGHT);
    release(BUTTON_RIGHT);
    turn();
    EXPECT_EQ(g_view.zoom, 0.5f);
    EXPECT_EQ(g_canvas.history.records.length, 0);
}

TEST_F(CanvasTools, PickerFollowsTheHeldButtonAndIgnoresPixelsOffTheCanvas) {
    canvas_pixels(&g_canvas)[10 * 800 + 10] = 0x80ff0000u;
    canvas_pixels(&g_canvas)[10 * 800 + 11] = 0xff0000ffu;
    tap('K');
    move_canvas(10, 10);
    press();
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.r, 1.f);
    EXPECT_NEAR(g_colours.colour1.a, 128 / 255.f, 1e-6);
    move_canvas(11, 10);
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.b, 1.f);
    EXPECT_FLOAT_EQ(g_colours.colour1.r, 0.f);
    // Off the canvas (left of pixel 0) the colour stays.
    move_canvas(-3, 10);
    release();
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.b, 1.f);
    EXPECT_EQ(canvas_overlay.tool_preview.w, 1);
    // The right button picks into Colour 2.
    move_canvas(10, 10);
    press(BUTTON_RIGHT);
    release(BUTTON_RIGHT);
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour2.r, 1.f);
    EXPECT_FLOAT_EQ(g_colours.colour2.g, 0.f);
}

// A brush move repaints the stamped box around the segment, in window pixels,
// and nothing else of the canvas.
TEST_F(CanvasTools, BrushMoveRepaintsOnlyTheSegmentsBox) {
    move_canvas(200, 200);
    press();
    turn();
    Rect presented[32];
    headless_take_presented(presented, 32);
    move_canvas(210, 204);
    turn();
    i64 n = headless_take_presented(presented, 32);
    const UiNode *canvas = ui_find_node(ElementId::CANVAS);
    bool covered = false;
    for (i64 i = 0; i < n; i++) {
        const Rect &r = presented[i];
        bool inside_canvas = r.x >= canvas->x && r.y >= canvas->y && r.x + r.w <= canvas->x + canvas->w &&
                             r.y + r.h <= canvas->y + canvas->h;
        if (!inside_canvas) continue;
        EXPECT_LE(r.w, 40) << i;
        EXPECT_LE(r.h, 40) << i;
        covered |= r.x <= wx(200) && r.x + r.w > wx(210) && r.y <= wy(200) && r.y + r.h > wy(204);
    }
    EXPECT_TRUE(covered);
    release();
    turn();
}

// The transparency flag, which decides the checkerboard behind the picture
// and what the eraser does, follows the pixels: translucent paint turns it
// on as it is painted, painting over it opaque or taking it back turns it off.
TEST_F(CanvasTools, TheTransparencyFlagFollowsTranslucentPaint) {
    auto transparent = [] { return (g_canvas.flags & CANVAS_TRANSPARENT) != 0; };
    ASSERT_FALSE(transparent());
    g_paint_document.colours.colour1 = Colour{0, 0, 0, 128.0f / 255};
    move_canvas(100, 100);
    turn();
    press();
    turn();
    EXPECT_TRUE(transparent());  // while the button is still down
    release();
    turn();
    EXPECT_EQ(pixel(100, 100), 0x80000000u);
    chord('Z');
    turn();
    EXPECT_FALSE(transparent());
    chord('Z', true);
    turn();
    EXPECT_TRUE(transparent());
    // An opaque stroke over the only translucent pixel.
    g_paint_document.colours.colour1 = Colour{0, 0, 0, 1};
    press();
    release();
    turn();
    EXPECT_FALSE(transparent());
}
