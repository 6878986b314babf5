// The painters and rules paint registers: tool toggles, the active-state
// table, the read-outs and the field values.
#include <string>

#include "paint/paint_document.h"
#include "widget_fixture.h"

namespace {

// Drives widget painters, state rules and value formatters with small hand-built trees. A test
// writes settings into the global g_paint_document, then asks a rule or formatter for its answer,
// or draws one node onto a TestSurface and reads the pixels back. WidgetTest resets the document's
// colours, tools and view before each test, but inside a test the settings persist from step to
// step. The tree must exist before nodes are added, and the surface must be the target before
// draw. The grey background reveals pixels left unpainted.
constexpr u32 BG = 0xFF808080;

// A tool that is not current is not disabled: its icon stays whole, and only
// the box tells the current one.
TEST_F(WidgetTest, ToolIconsStayWholeAndTheCurrentToolHasTheActiveBox) {
    // An opaque blue unlike the grey background, so finding it unchanged inside the icon shows
    // that no dimming was blended over it.
    const u32 icon = 0xFF0000FF;
    install_test_icon(IconName::TOOL_ERASER, icon);
    u32 corner[2];
    for (u8 current : {TOOL_BRUSH, TOOL_ERASER}) {
        new_widget_tree(12, 12);
        u32 toggle = add_widget(NodeClass::TOGGLE, ElementId::TOOL_ERASER, Rect{0, 0, 12, 12});
        ui_node(toggle)->icon = IconName::TOOL_ERASER;
        g_paint_document.tools.current_tool = current;
        TestSurface s(12, 12, BG);
        target(s);
        draw(toggle, s.all());
        // The icon's cell is centred: columns and rows 4..7.
        EXPECT_EQ(s.at(5, 5), icon) << int(current);
        EXPECT_TRUE(s.guards_intact());
        // The comparison gives 0 with the brush current and 1 with the eraser. Pixel (2, 2) lies
        // outside the icon's cells, so only the box can colour it.
        corner[current == TOOL_ERASER] = s.at(2, 2);
    }
    EXPECT_EQ(corner[0], BG);
    EXPECT_NE(corner[1], BG);
}

// Undo and redo at the ends of the history, and the selection buttons without
// a selection, cannot act.
TEST_F(WidgetTest, ButtonsThatCannotActAreDisabled) {
    new_widget_tree(100, 100);
    u32 undo = add_widget(NodeClass::BUTTON, ElementId::BUTTON_UNDO, Rect{});
    u32 redo = add_widget(NodeClass::BUTTON, ElementId::BUTTON_REDO, Rect{});
    u32 crop = add_widget(NodeClass::BUTTON, ElementId::SELECT_CROP, Rect{});
    u32 flip = add_widget(NodeClass::BUTTON, ElementId::BUTTON_FLIP_X, Rect{});
    // A selection without size counts as none, so crop is refused; the 4 by 5 rectangle below
    // enables it without rebuilding the tree.
    g_paint_document.tools.selection = Rect{0, 0, 0, 0};
    EXPECT_FALSE(is_element_enabled(undo));
    EXPECT_FALSE(is_element_enabled(redo));
    EXPECT_FALSE(is_element_enabled(crop));
    EXPECT_TRUE(is_element_enabled(flip));  // no rule: always able
    g_paint_document.tools.selection = Rect{2, 3, 4, 5};
    EXPECT_TRUE(is_element_enabled(crop));
    // Enabled and active are separate answers: a usable crop button still has no active state.
    EXPECT_FALSE(is_element_active(crop));
}

TEST_F(WidgetTest, ActiveStateFollowsTheProgramState) {
    new_widget_tree(100, 100);
    u32 brush = add_widget(NodeClass::TOGGLE, ElementId::TOOL_BRUSH, Rect{});
    u32 picker = add_widget(NodeClass::TOGGLE, ElementId::TOOL_COLOR_PICKER, Rect{});
    u32 size4 = add_widget(NodeClass::TOGGLE, ElementId::BUTTON_BRUSH_SIZE, Rect{});
    // Size buttons of one tool share an element id; the node's value says which size each selects,
    // and the toggle is active when it equals the tool's current size.
    ui_node(size4)->value = 4;
    u32 eraser6 = add_widget(NodeClass::TOGGLE, ElementId::BUTTON_ERASER_SIZE, Rect{});
    ui_node(eraser6)->value = 6;
    u32 colour2 = add_widget(NodeClass::TOGGLE, ElementId::BUTTON_COLOR2, Rect{});
    u32 fill = add_widget(NodeClass::CHECKBOX, ElementId::TOGGLE_FILL_CONTIGUOUS, Rect{});
    u32 menu = add_widget(NodeClass::TOGGLE, ElementId::MAIN_MENU_TOGGLE, Rect{});
    u32 popup = add_widget(NodeClass::POPUP, ElementId::MAIN_MENU_POPUP, Rect{});
    u32 other = add_widget(NodeClass::BUTTON, ElementId::SELECT_CROP, Rect{});
    link_tree();
    // The menu toggle is judged by its popup: inactive while the popup carries the disabled flag,
    // active once the flag is cleared below.
    ui_node(popup)->flags_a |= NODE_A_DISABLED;

    EXPECT_TRUE(is_element_active(brush));
    EXPECT_FALSE(is_element_active(picker));
    EXPECT_FALSE(is_element_active(size4));
    EXPECT_FALSE(is_element_active(eraser6));
    EXPECT_FALSE(is_element_active(colour2));
    EXPECT_TRUE(is_element_active(fill));
    EXPECT_FALSE(is_element_active(menu));

    // Each input moves away from its initial value, so all seven answers above must flip; a rule
    // that returned a constant would fail one of the two passes.
    g_paint_document.tools.current_tool = TOOL_COLOR_PICKER;
    g_paint_document.tools.strokes.brush_size = 4;
    g_paint_document.tools.strokes.eraser_size = 6;
    g_paint_document.colours.active = ACTIVE_COLOUR_2;
    g_paint_document.tools.fill_contiguous = 0;
    // The complement is computed as an int, so the cast brings the mask back to eight bits; the
    // node's other flags are kept.
    ui_node(popup)->flags_a &= u8(~NODE_A_DISABLED);
    EXPECT_FALSE(is_element_active(brush));
    EXPECT_TRUE(is_element_active(picker));
    EXPECT_TRUE(is_element_active(size4));
    EXPECT_TRUE(is_element_active(eraser6));
    EXPECT_TRUE(is_element_active(colour2));
    EXPECT_FALSE(is_element_active(fill));
    EXPECT_TRUE(is_element_active(menu));

    // Nodes without an active state, ids past the table, indices past the array.
    EXPECT_FALSE(is_element_active(other));
    EXPECT_FALSE(is_element_active(popup));
    // The count itself is the first index past the last node.
    EXPECT_FALSE(is_element_active(ui_node_count()));
    EXPECT_FALSE(is_element_active(-1));
}

// What draw_text alone puts at the node's padded corner.
void expect_text(u8 element_id, const char *text) {
    // A fresh tree on each call lets one test check several texts in a row.
    new_widget_tree(200, 20);
    u32 node = add_widget(NodeClass::NONE, element_id, Rect{0, 0, 200, 20});
    ui_node(node)->padding[SIDE_LEFT] = 3;
    ui_node(node)->padding[SIDE_TOP] = 2;
    TestSurface got(200, 20, BG), want(200, 20, BG);
    target(got);
    draw(node, got.all());
    // Position 3, 2 repeats the left and top padding set above, so the two must change together.
    draw_text(want.get(), want.all(), &font_bold, 3, 2, 1, span_from_cstr(text));
    EXPECT_TRUE(same_pixels(got, want)) << "expected the text " << text;
}

TEST_F(WidgetTest, ReadoutsShowSelectionCursorAndZoom) {
    expect_text(ElementId::SELECTION_RECT, "---");
    g_paint_document.tools.selection = Rect{12, 0, 30, 1};
    expect_text(ElementId::SELECTION_RECT, "Pos: 12, 0  Size: 30, 1");
    g_paint_document.tools.selection = Rect{5, 5, 0, 9};  // no width: no selection
    expect_text(ElementId::SELECTION_RECT, "---");
    // Left of the canvas the coordinate is negative, and the read-out prints it with its sign
    // instead of clamping it.
    g_paint_document.view.pointer_canvas_x = -3;
    g_paint_document.view.pointer_canvas_y = 41;
    expect_text(ElementId::CURSOR_POS, "-3, 41");
}

TEST_F(WidgetTest, SizeSquaresShowTheSizeTheButtonSelects) {
    struct Case {
        u8 element_id;
        i32 value;
        i64 side;
    };
    // 28-wide buttons: the air brush halves its value, and no square reaches the box's edge.
    static const Case cases[] = {
        {ElementId::BUTTON_BRUSH_SIZE, 8, 8},      {ElementId::BUTTON_AIR_BRUSH_SIZE, 16, 8},
        {ElementId::BUTTON_ERASER_SIZE, 1, 1},     {ElementId::BUTTON_BRUSH_SIZE, 25, 24},
        {ElementId::BUTTON_AIR_BRUSH_SIZE, 56, 24}, {ElementId::BUTTON_BRUSH_SIZE, 24, 24},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.element_id) + " value " + std::to_string(c.value));
        new_widget_tree(28, 28);
        u32 node = add_widget(NodeClass::NONE, c.element_id, Rect{0, 0, 28, 28});
        ui_node(node)->value = c.value;
        TestSurface s(28, 28, BG);
        target(s);
        draw(node, s.all());
        // Row 14 crosses the middle of the box. The black pixels on it give the square's side, and
        // first stays -1 if none is found, so a missing square fails both checks.
        i64 black = 0, first = -1;
        for (i64 x = 0; x < 28; x++)
            if (s.at(x, 14) == 0xFF000000) {
                black++;
                if (first < 0) first = x;
            }
        // The cap comes after the halving: air brush value 56 gives 28 and then 24, not 24 and
        // then 12.
        EXPECT_EQ(black, c.side);
        // The halving rounds down: side 24 starts at 14 - 12 = 2, side 1 at 14 - 0 = 14.
        EXPECT_EQ(first, 14 - c.side / 2);
    }
}

TEST_F(WidgetTest, FieldValuesFollowTheActiveColourAndTheTools) {
    struct Case {
        u8 element_id;
        Colour colour;
        const char *text;
    };
    // Channels are scaled to 0..255 and rounded: 0.5 gives 127.5, shown as 128 or hex 80. The RGB
    // and hex texts gain a fourth part in the rows where alpha is below 1.
    static const Case cases[] = {
        {ElementId::INPUT_RGB, {1, 0.5f, 0, 1}, "255,128,0"},
        {ElementId::INPUT_RGB, {1, 0.5f, 0, 0.5f}, "255,128,0,128"},
        {ElementId::INPUT_HEX, {1, 0.5f, 0, 1}, "#ff8000"},
        {ElementId::INPUT_HEX, {0, 0, 1, 0.5f}, "#0000ff80"},
        {ElementId::INPUT_HUE, {0, 1, 1, 1}, "180"},
        {ElementId::INPUT_SATURATION, {0.5f, 0.5f, 0.5f, 1}, "0"},
        {ElementId::INPUT_LIGHTNESS, {1, 1, 1, 1}, "100"},
        {ElementId::INPUT_ALPHA, {0, 0, 0, 0.5f}, "128"},
        {ElementId::INPUT_GREEN, {0, 0.2f, 0, 1}, "51"},
    };
    for (const Case &c : cases) {
        // Only colour 2 is set and made active, so a formatter that kept reading colour 1 would
        // fail.
        g_paint_document.colours.colour2 = c.colour;
        g_paint_document.colours.active = ACTIVE_COLOUR_2;
        char text[INPUT_VALUE_CAPACITY];
        i64 n = format_input_value(c.element_id, text, sizeof text);
        EXPECT_EQ(std::string(text, size_t(n)), c.text) << element_id_names[c.element_id];
    }
    g_paint_document.tools.fill_tolerance = 255;
    g_paint_document.tools.strokes.air_brush_density = 12;
    char text[INPUT_VALUE_CAPACITY];
    // The formatter fills text while the arguments are evaluated, before the string constructor
    // copies from it.
    EXPECT_EQ(std::string(text, size_t(format_input_value(ElementId::INPUT_FILL_TOLERANCE, text, 64))), "255");
    EXPECT_EQ(std::string(text, size_t(format_input_value(ElementId::INPUT_AIR_BRUSH_DENSITY, text, 64))), "12");
    EXPECT_EQ(format_input_value(ElementId::SELECT_CROP, text, 64), 0);
}

TEST_F(WidgetTest, FieldDrawsItsValueInsideItsBox) {
    new_widget_tree(60, 16);
    // The field covers 20 of the 60 columns, so text running past its right edge would show up on
    // the grey checked below.
    u32 field = add_widget(NodeClass::INPUT, ElementId::INPUT_RGB, Rect{0, 0, 20, 16});
    ui_node(field)->padding[SIDE_LEFT] = 2;
    TestSurface s(60, 16, BG);
    target(s);
    draw(field, s.all());
    // "0,0,0" is wider than the box: the glyphs stop inside its border.
    for (i64 y = 1; y < 15; y++) EXPECT_EQ(s.at(19, y), 0xFFAAAAAAu) << y;
    for (i64 y = 0; y < 16; y++)
        for (i64 x = 20; x < 60; x++) ASSERT_EQ(s.at(x, y), BG) << x << "," << y;
    // The checks above would also pass with no text at all, so this one looks for black glyph
    // pixels on row 8.
    bool ink = false;
    for (i64 x = 3; x < 19; x++) ink = ink || s.at(x, 8) == 0xFF000000;
    EXPECT_TRUE(ink);
    EXPECT_TRUE(s.guards_intact());
}

}  // namespace
