// Clicks and wheel turns on the tool panels and the pop-up menu.
#include "paint/paint_document.h"
#include "input_fixture.h"

using Actions = InputFixture;

TEST_F(Actions, DensityStaysBetweenOneAndItsLargestValue) {
    tap('A');
    turn();
    g_paint_document.tools.strokes.air_brush_density = 2;
    click_node(ElementId::BUTTON_AIR_BRUSH_DENSITY_MINUS);
    click_node(ElementId::BUTTON_AIR_BRUSH_DENSITY_MINUS);
    EXPECT_EQ(g_tools.strokes.air_brush_density, 1);
    move_to_node(ElementId::INPUT_AIR_BRUSH_DENSITY);
    wheel(-1);
    turn();
    EXPECT_EQ(g_tools.strokes.air_brush_density, 1);
    wheel(+1);
    wheel(+1);
    click_node(ElementId::BUTTON_AIR_BRUSH_DENSITY_PLUS);
    EXPECT_EQ(g_tools.strokes.air_brush_density, 4);
    g_paint_document.tools.strokes.air_brush_density = AIR_BRUSH_MAX_DENSITY;
    click_node(ElementId::BUTTON_AIR_BRUSH_DENSITY_PLUS);
    wheel(+1);
    turn();
    EXPECT_EQ(g_tools.strokes.air_brush_density, AIR_BRUSH_MAX_DENSITY);
}

TEST_F(Actions, ToleranceWheelWrapsAround) {
    tap('F');
    turn();
    g_paint_document.tools.fill_tolerance = 255;
    move_to_node(ElementId::INPUT_FILL_TOLERANCE);
    wheel(+1);
    turn();
    EXPECT_EQ(g_tools.fill_tolerance, 0);
    wheel(-1);
    turn();
    EXPECT_EQ(g_tools.fill_tolerance, 255);
}

TEST_F(Actions, SizeButtonsSetTheirToolsSize) {
    // The first brush-size button carries value 1, the third 8 (config/ui.txt).
    u32 third = 0, seen = 0;
    for (i64 i = 1; i < ui_node_count() && !third; i++)
        if (ui_node(i)->element_id == ElementId::BUTTON_BRUSH_SIZE && ++seen == 3) third = u32(i);
    ASSERT_NE(third, 0u);
    const UiNode *n = ui_node(third);
    move(n->x + n->w / 2, n->y + n->h / 2);
    press();
    release();
    turn();
    EXPECT_EQ(g_tools.strokes.brush_size, n->value);
    EXPECT_EQ(g_tools.strokes.brush_size, 8);
}

TEST_F(Actions, MenuClosesOnlyForPressesOnEarlierNodes) {
    click_node(ElementId::MAIN_MENU_TOGGLE);
    u32 popup = ui_find(ElementId::MAIN_MENU_POPUP);
    ASSERT_EQ(interaction.open_popup, popup);
    EXPECT_FALSE(ui_node(popup)->flags_a & NODE_A_DISABLED);
    // A node inside the menu comes after it in the node array.
    click_node(ElementId::RECENT_FILES_CONTAINER);
    EXPECT_EQ(interaction.open_popup, popup);
    // A press on the canvas closes it, and paints nothing.
    std::vector<u32> before = snapshot();
    move_canvas(700, 500);
    press();
    release();
    turn();
    EXPECT_EQ(interaction.open_popup, 0u);
    EXPECT_TRUE(ui_node(popup)->flags_a & NODE_A_DISABLED);
    EXPECT_EQ(snapshot(), before);
    // The toggle opens it again and a second click on it closes it.
    click_node(ElementId::MAIN_MENU_TOGGLE);
    EXPECT_EQ(interaction.open_popup, popup);
    click_node(ElementId::MAIN_MENU_TOGGLE);
    EXPECT_EQ(interaction.open_popup, 0u);
}

TEST_F(Actions, SwatchPressesPickAndStoreColours) {
    const UiNode *list = ui_find_node(ElementId::SWATCH_LIST);
    ASSERT_NE(list, nullptr);
    // The third cell of the first row holds 0x444444 in the default palette.
    i64 x = list->x + list->padding[SIDE_LEFT] + 2 * g_swatches.cell_w + 2;
    i64 y = list->y + list->padding[SIDE_TOP] + 2;
    move(x, y);
    press();
    release();
    turn();
    EXPECT_EQ(color_to_pixel(g_colours.colour1), 0xff444444u);
    // CTRL with the right button stores Colour 2 into the cell.
    key(KEY_CTRL, KEY_PRESSED);
    press(BUTTON_RIGHT);
    release(BUTTON_RIGHT);
    key(KEY_CTRL, KEY_RELEASED);
    turn();
    EXPECT_EQ(color_to_pixel(*swatch_at(&g_swatches, 2, 0)), 0xffffffffu);

    i32 columns = g_swatches.columns;
    i64 width = list->w;
    click_node(ElementId::BUTTON_SWATCH_PLUS);
    EXPECT_EQ(g_swatches.columns, columns + 1);
    EXPECT_EQ(ui_find_node(ElementId::SWATCH_LIST)->w, width + g_swatches.cell_w);
    click_node(ElementId::BUTTON_SWATCH_MINUS);
    EXPECT_EQ(g_swatches.columns, columns);
}

TEST_F(Actions, GradientDragFollowsThePointerUntilRelease) {
    const UiNode *red = ui_find_node(ElementId::GRADIENT_RED);
    ASSERT_NE(red, nullptr);
    i64 y = red->y + red->h / 2;
    move(red->x, y);
    press();
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.r, 0.f);
    move(red->x + red->w + 40, y);  // past the end: clamped to 1
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.r, 1.f);
    release();
    move(red->x, y);
    turn();
    EXPECT_FLOAT_EQ(g_colours.colour1.r, 1.f);
}
