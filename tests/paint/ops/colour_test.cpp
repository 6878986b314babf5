// The colour text rules, committing inputs, the wheel, the gradient drag,
// the colour buttons and the swatch grid.
#include <gtest/gtest.h>

#include <cstring>

#include "paint/colour_ops.h"
#include "paint/swatch_ops.h"

// Checks how typed text, wheel steps, gradient drags, buttons and swatch presses change a
// WorkingColours, a ToolState or a SwatchGrid. Tests start from the initial state, call the
// function under test with this state, and compare the result mostly as packed 32-bit pixels,
// which hides float rounding too small to show in a byte. Many also check the returned PAINT_
// flags, where 0 means that nothing changed. Inside a test the calls often build on the colour
// left by the one before, so their order matters; the table-driven tests treat each row on its
// own.
static Span text(const char *s) { return span_from_cstr(s); }
// Reads whichever colour c.active selects, so an expectation follows the switch to Colour 2. The
// pixel holds alpha in its top byte, then red, green and blue: opaque red is 0xFFFF0000.
static u32 pixel_of(const WorkingColours &c) { return color_to_pixel(active_colour(&c)); }

// Underscores are skipped and parsing ends at the first other character that is no digit, so
// "12ab3" is 12. The byte form keeps the low eight bits instead of clamping: 300 - 256 = 44, -20 +
// 256 = 236, and 1000 - 3 * 256 = 232.
TEST(IntegerText, SignsUnderscoresAndEightBitArithmetic) {
    struct Case { const char *text; i64 value; u8 byte; };
    const Case cases[] = {
        {"", 0, 0},        {"42", 42, 42},     {"-20", -20, 236}, {"1_000", 1000, 232},
        {"12ab3", 12, 12}, {"300", 300, 44},   {"-1", -1, 255},   {"-", 0, 0},
        {"x9", 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(parse_integer_text(text(c.text)), c.value) << c.text;
        EXPECT_EQ(parse_u8_text(text(c.text)), c.byte) << c.text;
    }
    // Endless digits saturate instead of overflowing.
    EXPECT_GE(parse_integer_text(text("99999999999999999999999")), 1000000);
    // Only the sign and a magnitude of at least a million are pinned, not the exact value at which
    // the parser saturates.
    EXPECT_LE(parse_integer_text(text("-99999999999999999999999")), -1000000);
}

// The count of numbers decides their meaning: one is a grey, two are grey and alpha, three are
// red, green and blue, and a fourth is alpha. "10,20" thus gives 0x14 as alpha over grey 0x0A, and
// a fifth number is ignored. An empty first entry counts as 0, which makes the 7 of " 7" an alpha.
// Runs of commas do not map one to one onto zeros: two or three between 1 and 2 both give 1, 0, 2,
// while four give 1, 0, 0 with alpha 2.
TEST(ColourText, RgbLists) {
    struct Case { const char *text; u32 want; };
    const Case cases[] = {
        {"", 0xFF000000},          {"128", 0xFF808080},        {"255,0,0,128", 0x80FF0000},
        {"1 2 3", 0xFF010203},     {"300,0,0", 0xFFFF0000},    {"10,20", 0x140A0A0A},
        {"x5", 0x05000000},        {"1,,2", 0xFF010002},       {"7 , 8 ,9", 0xFF070809},   {" 7", 0x07000000},
        {"1,2,3,4,5", 0x04010203}, {"1,2,", 0x02010101},       {"1,,,2", 0xFF010002},
        {"1,,,,2", 0x02010000},    {"1, ,2", 0xFF010002},      {",,5", 0xFF000005},
    };
    for (const Case &c : cases) EXPECT_EQ(color_to_pixel(parse_rgb_text(text(c.text))), c.want) << c.text;
}

// Three or four digits are doubled, so "#f008" reads as ff 00 00 88. Alpha comes last in the text
// but sits in the top byte of the pixel. Leading blanks and repeated # are skipped, while a wrong
// length such as five digits gives 0, a fully transparent black. Bad digits in the alpha place of
// an eight-character text leave the colour opaque.
TEST(ColourText, HexForms) {
    struct Case { const char *text; u32 want; };
    const Case cases[] = {
        {"f00", 0xFFFF0000},   {"#ff000080", 0x80FF0000}, {"12345", 0},       {"  ##0a0B0c", 0xFF0A0B0C},
        {"#f008", 0x88FF0000}, {"", 0},                   {"#", 0},           {"abc ", 0},
        {"abcdefzz", 0xFFABCDEF}, {"#12", 0},
    };
    for (const Case &c : cases) EXPECT_EQ(color_to_pixel(parse_hex_text(text(c.text))), c.want) << c.text;
}

TEST(CommitInput, ChannelsClampAndTolerancesWrap) {
    WorkingColours c = working_colours_initial();
    ToolState tools = tool_state_initial();
    c.colour1 = Colour{1, 0, 0, 1};
    commit_input(&c, &tools, ElementId::INPUT_HUE, text("400"));
    Colour hsl = c.colour1;
    rgb_to_hsl(&hsl);
    EXPECT_EQ(pixel_of(c), 0xFFFF0000u);  // hue 360 is red again
    // Hue is in degrees, so a third of the circle from red is pure green.
    commit_input(&c, &tools, ElementId::INPUT_HUE, text("120"));
    EXPECT_EQ(pixel_of(c), 0xFF00FF00u);
    // Clamped to 0, this is red again; wrapping to 340 would give a pinkish red and fail the
    // comparison.
    commit_input(&c, &tools, ElementId::INPUT_HUE, text("-20"));
    EXPECT_EQ(pixel_of(c), 0xFFFF0000u);
    commit_input(&c, &tools, ElementId::INPUT_LIGHTNESS, text("0"));
    EXPECT_EQ(pixel_of(c), 0xFF000000u);
    // The colour is black at this point, so clamping blue to 255 and alpha to 0 leaves only the
    // blue byte set: 0x000000FF.
    commit_input(&c, &tools, ElementId::INPUT_BLUE, text("999"));
    commit_input(&c, &tools, ElementId::INPUT_ALPHA, text("-5"));
    EXPECT_EQ(pixel_of(c), 0x000000FFu);
    // From here edits must land in Colour 2. Colour 1 is compared as well, to show that it keeps
    // the value from the channel edits.
    c.active = ACTIVE_COLOUR_2;
    commit_input(&c, &tools, ElementId::INPUT_HEX, text("#123456"));
    EXPECT_EQ(color_to_pixel(c.colour2), 0xFF123456u);
    EXPECT_EQ(color_to_pixel(c.colour1), 0x000000FFu);

    // Tolerances go through the eight-bit arithmetic and wrap, unlike the colour channels: 300
    // becomes 44, and -1 below becomes 255. The flags must be exactly PAINT_SAVE_STATE, with no
    // other bit set.
    EXPECT_EQ(commit_input(&c, &tools, ElementId::INPUT_FILL_TOLERANCE, text("300")), (u32)PAINT_SAVE_STATE);
    EXPECT_EQ(tools.fill_tolerance, 44);
    commit_input(&c, &tools, ElementId::INPUT_SELECT_FILL_TOLERANCE, text("-1"));
    EXPECT_EQ(tools.select_fill_tolerance, 255);
    // An equal colour changes nothing and saves nothing.
    EXPECT_EQ(commit_input(&c, &tools, ElementId::INPUT_HEX, text("123456")), 0u);
}

// A field keeps its value for text that is no number, so a half-typed or
// mistyped entry never turns it into 0.
TEST(CommitInput, TextThatIsNoNumberKeepsTheValue) {
    WorkingColours c = working_colours_initial();
    ToolState tools = tool_state_initial();
    // Each field under test starts at a value other than 0, so text wrongly read as 0 would show
    // up as a change.
    c.colour1 = Colour{0.2f, 0.4f, 0.6f, 1};
    tools.strokes.air_brush_density = 9;
    tools.fill_tolerance = 33;
    const u32 before = pixel_of(c);
    const u8 fields[] = {ElementId::INPUT_RED, ElementId::INPUT_HUE, ElementId::INPUT_ALPHA,
                         ElementId::INPUT_AIR_BRUSH_DENSITY, ElementId::INPUT_FILL_TOLERANCE};
    // " 5" belongs here because a leading blank already makes the text no number, even though a
    // digit follows.
    for (const char *typed : {"abc", "", "-", "_", "-x1", " 5"}) {
        for (u8 field : fields) EXPECT_EQ(commit_input(&c, &tools, field, text(typed)), 0u) << typed;
        EXPECT_EQ(pixel_of(c), before) << typed;
        EXPECT_EQ(tools.strokes.air_brush_density, 9) << typed;
        EXPECT_EQ(tools.fill_tolerance, 33) << typed;
    }
    // A number followed by other text is still that number.
    commit_input(&c, &tools, ElementId::INPUT_RED, text("12ab3"));
    // Only the red byte may differ: it is masked out of the earlier pixel and replaced by 12,
    // which is 0x0C.
    EXPECT_EQ(pixel_of(c), (before & 0xFF00FFFFu) | 0x000C0000u);
    commit_input(&c, &tools, ElementId::INPUT_FILL_TOLERANCE, text("-_7"));
    // The underscore after the sign is skipped, so the text is -7, which wraps to 256 - 7 = 249.
    EXPECT_EQ(tools.fill_tolerance, 249);
    // The density stays within what its field shows and the state file keeps.
    commit_input(&c, &tools, ElementId::INPUT_AIR_BRUSH_DENSITY, text("99999999"));
    EXPECT_EQ(tools.strokes.air_brush_density, AIR_BRUSH_MAX_DENSITY);
    commit_input(&c, &tools, ElementId::INPUT_AIR_BRUSH_DENSITY, text("-4"));
    EXPECT_EQ(tools.strokes.air_brush_density, 0);
}

// A wheel step moves an RGB or alpha channel by one 255th, so alpha 0xFF becomes 0xFE. Lightness
// moves by a hundredth: pure red has lightness 0.5, and at 0.49 with full saturation its red
// component is 2 * 0.49 = 0.98. Values stop at the ends of their range, and the hex field ignores
// the wheel.
TEST(Wheel, StepsClampAndWrap) {
    struct Case { u8 element; i32 step; Colour start; u32 want; };
    const Colour red = {1, 0, 0, 1}, grey = {0.5f, 0.5f, 0.5f, 0.5f};
    const Case cases[] = {
        {ElementId::GRADIENT_ALPHA, 1, red, 0xFFFF0000},  // alpha 1 stays 1
        {ElementId::INPUT_ALPHA, -1, red, 0xFEFF0000},
        {ElementId::GRADIENT_GREEN, 1, red, 0xFFFF0100},
        {ElementId::INPUT_RED, 1, red, 0xFFFF0000},
        {ElementId::GRADIENT_LIGHTNESS, -1, red, color_to_pixel(Colour{0.98f, 0, 0, 1})},
        {ElementId::INPUT_SATURATION, -1, grey, color_to_pixel(grey)},  // saturation 0 stays 0
        {ElementId::INPUT_HEX, 1, red, 0xFFFF0000},
    };
    for (const Case &c : cases) {
        WorkingColours w = working_colours_initial();
        w.colour1 = c.start;
        wheel_on_color_widget(&w, c.element, c.step, 0);
        EXPECT_EQ(pixel_of(w), c.want) << (int)c.element;
    }
    ToolState tools = tool_state_initial();
    // The tolerance starts at 0, so one step down wraps to 255 and the step up returns to 0, where
    // a colour channel would stop.
    wheel_on_tolerance(&tools, ElementId::INPUT_FILL_TOLERANCE, -1);
    EXPECT_EQ(tools.fill_tolerance, 255);
    wheel_on_tolerance(&tools, ElementId::INPUT_FILL_TOLERANCE, 1);
    EXPECT_EQ(tools.fill_tolerance, 0);
}

// The second argument is a character offset into the text, and the result is the index of the
// number lying there. In "10,200,30" offset 4 is the middle digit of 200, hence component 1.
TEST(Wheel, RgbInputChangesTheNumberUnderThePointer) {
    EXPECT_EQ(rgb_component_at(text("10,200,30"), 0), 0);
    EXPECT_EQ(rgb_component_at(text("10,200,30"), 4), 1);
    EXPECT_EQ(rgb_component_at(text("10,200,30"), 7), 2);
    EXPECT_EQ(rgb_component_at(text("10,200,30,4"), 10), 3);
    WorkingColours w = working_colours_initial();
    // The factor is 1/255 as a float, so the components stand for the bytes 10, 200 and 30.
    w.colour1 = Colour{10 * 0.003921569f, 200 * 0.003921569f, 30 * 0.003921569f, 1};
    wheel_on_color_widget(&w, ElementId::INPUT_RGB, 1, 4);  // over "200"
    // Only green moved, from 200 to 201 (0xC9); 10 and 30 remain 0x0A and 0x1E.
    EXPECT_EQ(pixel_of(w), 0xFF0AC91Eu);
}

// The paddings leave a track from 110 to 210, so t is (x - 110) / 100 within that range. The
// starting colour has saturation 0.5 and lightness 0.4, which at hue 0 gives (0.6, 0.2, 0.2), the
// 0xFF993333 expected after the press.
TEST(GradientDrag, ComponentsComeFromThePress) {
    WorkingColours w = working_colours_initial();
    w.colour1 = Colour{0.2f, 0.6f, 0.4f, 1};
    GradientDrag drag = {};
    UiNode node = {};
    node.element_id = ElementId::GRADIENT_HUE;
    node.x = 100;
    node.w = 120;
    node.padding[SIDE_LEFT] = 10;
    node.padding[SIDE_RIGHT] = 10;
    InputEvent press = {};
    press.type = EVENT_BUTTON;
    press.button.button = BUTTON_LEFT;
    press.button.state = KEY_PRESSED;
    gradient_event(&w, &drag, &node, 110, &press);  // t = 0: hue 0 at the same saturation and lightness
    EXPECT_EQ(color_to_pixel(w.colour1), 0xFF993333u);
    InputEvent move = {};
    move.type = EVENT_POINTER_MOVED;
    Colour first = {};
    for (int i = 0; i < 20; i++) {
        // Even rounds go past the right end and odd ones to the middle. Round 0 therefore stores
        // the colour for t = 1, which the move after the loop must reproduce exactly.
        gradient_event(&w, &drag, &node, i % 2 ? 160 : 500, &move);
        if (i == 0) first = w.colour1;
    }
    gradient_event(&w, &drag, &node, 500, &move);  // past the end: t is 1
    EXPECT_EQ(color_to_pixel(w.colour1), color_to_pixel(first));  // no drift from repeated conversions
    InputEvent release = press;
    release.button.state = KEY_RELEASED;
    // The release at 160 ends the drag without applying its own position, so the colour stays the
    // one for t = 1.
    gradient_event(&w, &drag, &node, 160, &release);
    gradient_event(&w, &drag, &node, 110, &move);  // after the release moves do nothing
    EXPECT_EQ(color_to_pixel(w.colour1), color_to_pixel(first));
    // A bar without room between its paddings stays defined.
    node.w = 20;
    // 20 pixels minus two paddings of 10 leave a track of width 0, which cannot serve as a divisor
    // for t. The press must still start a drag.
    gradient_event(&w, &drag, &node, 130, &press);
    EXPECT_EQ(drag.element_id, ElementId::GRADIENT_HUE);
}

TEST(ColourButtons, SwapActiveAndToggles) {
    WorkingColours w = working_colours_initial();
    EXPECT_EQ(swap_colors(&w), (u32)(PAINT_SAVE_STATE | PAINT_SHOW_COLOURS));
    EXPECT_EQ(color_to_pixel(w.colour1), 0xFFFFFFFFu);
    // Making both colours equal turns the next swap into a no-op, which must return no flags.
    w.colour2 = w.colour1;
    EXPECT_EQ(swap_colors(&w), 0u);  // equal colours: nothing saved
    EXPECT_EQ(choose_active_colour(&w, ACTIVE_COLOUR_1), 0u);
    EXPECT_EQ(choose_active_colour(&w, ACTIVE_COLOUR_2), (u32)(PAINT_SAVE_STATE | PAINT_SHOW_COLOURS));
    ToolState tools = tool_state_initial();
    toggle_replace_alpha(&tools);
    toggle_fill_contiguous(&tools);
    EXPECT_EQ(tools.strokes.replace_alpha, 0);
    EXPECT_EQ(tools.fill_contiguous, 0);
    // Compared exactly, so the expectation uses the same multiplication by 1/255; dividing by 255
    // could differ in the last bit.
    EXPECT_EQ(pixel_to_color(0x80FF0000).a, 128 * 0.003921569f);
}

// A grid with the default palette and a node to receive its events. The constructor allocates the
// cells and the destructor frees them. The node's position plus its padding puts the corner of
// cell (0, 0) at (52, 23), the origin for the coordinates in the tests.
struct SwatchFixture {
    SwatchGrid grid = swatch_grid_initial();
    UiNode node = {};
    SwatchFixture(i32 columns, i32 rows) {
        swatches_allocate(&grid, columns, rows);
        fill_default_palette(&grid);
        node.x = 50;
        node.y = 20;
        node.padding[SIDE_LEFT] = 2;
        node.padding[SIDE_TOP] = 3;
    }
    ~SwatchFixture() { swatches_free(&grid); }
    u32 cell(i32 c, i32 r) { return color_to_pixel(*swatch_at(&grid, c, r)); }
    u32 press(WorkingColours *w, u16 button, i64 x, i64 y, bool ctrl) {
        InputEvent e = {};
        e.type = EVENT_BUTTON;
        e.button.button = button;
        e.button.state = KEY_PRESSED;
        return swatch_event(&grid, w, &node, x, y, ctrl, &e);
    }
};

TEST(Swatches, TakeStoreAndHoverClamped) {
    SwatchFixture f(10, 4);
    WorkingColours w = working_colours_initial();
    // Cell (2, 1) is 18 pixels a side from (52, 23); the hover moves to it.
    EXPECT_EQ(f.press(&w, BUTTON_LEFT, 52 + 2 * 18 + 5, 23 + 18 + 5, false),
              (u32)(PAINT_SAVE_STATE | PAINT_SHOW_COLOURS | PAINT_SHOW_SWATCHES));
    EXPECT_EQ(color_to_pixel(w.colour1), 0xFFFFAAFFu);
    // A point exactly on a cell's top left corner already belongs to that cell, here (0, 2), which
    // holds the palette's red. The right button takes it into Colour 2.
    f.press(&w, BUTTON_RIGHT, 52 + 0 * 18, 23 + 2 * 18, false);
    EXPECT_EQ(color_to_pixel(w.colour2), 0xFFFF0000u);
    w.colour1 = Colour{0, 0, 1, 1};
    f.press(&w, BUTTON_LEFT, 52 + 9 * 18 + 1, 23, true);  // CTRL stores Colour 1
    EXPECT_EQ(f.cell(9, 0), 0xFF0000FFu);
    EXPECT_EQ(color_to_pixel(w.colour1), 0xFF0000FFu);
    f.press(&w, BUTTON_LEFT, 5000, -5000, false);  // off the grid: clamped to the corner cell
    EXPECT_EQ(f.grid.hovered_column, 9);
    EXPECT_EQ(f.grid.hovered_row, 0);
}

TEST(Swatches, ColumnsGrowAndShrinkKeepingCells) {
    SwatchFixture f(10, 4);
    // Filled row by row at ten columns, so cell (c, r) is found at r * 10 + c whatever width the
    // grid has later.
    std::vector<u32> before;
    for (i32 r = 0; r < 4; r++)
        for (i32 c = 0; c < 10; c++) before.push_back(f.cell(c, r));
    EXPECT_EQ(set_swatch_columns(&f.grid, 11), (u32)(PAINT_LAYOUT | PAINT_REPAINT_WINDOW));
    for (i32 r = 0; r < 4; r++) {
        for (i32 c = 0; c < 10; c++) EXPECT_EQ(f.cell(c, r), before[(size_t)(r * 10 + c)]);
        EXPECT_EQ(f.cell(10, r), 0u);  // one transparent cell per row
    }
    set_swatch_columns(&f.grid, 3);
    for (i32 r = 0; r < 4; r++)
        for (i32 c = 0; c < 3; c++) EXPECT_EQ(f.cell(c, r), before[(size_t)(r * 10 + c)]);
    // Zero columns are refused and the current count is a no-op. Both return 0 and leave three
    // columns.
    EXPECT_EQ(set_swatch_columns(&f.grid, 0), 0u);
    EXPECT_EQ(set_swatch_columns(&f.grid, 3), 0u);
    EXPECT_EQ(f.grid.columns, 3);
}

TEST(Swatches, ResetFillsThePaletteForAnyGridSize) {
    // The palette is nine colours wide and four rows high, so the sizes cover grids that are
    // smaller than it, larger, and just one column wider.
    const i32 sizes[][2] = {{10, 4}, {3, 2}, {1, 1}, {20, 7}};
    for (const auto &s : sizes) {
        SwatchFixture f(s[0], s[1]);
        *swatch_at(&f.grid, s[0] - 1, s[1] - 1) = Colour{0.5f, 0.5f, 0.5f, 1};
        reset_swatches(&f.grid);
        EXPECT_EQ(f.cell(0, 0), 0xFF000000u);
        // A grid of one or two rows has no cell (0, 2), so reading it is guarded.
        if (s[1] > 2) {
            EXPECT_EQ(f.cell(0, 2), 0xFFFF0000u);
        }
        if (s[0] > 9) {
            EXPECT_EQ(f.cell(s[0] - 1, 0), 0u);  // past the nine palette colours
        }
        if (s[1] > 4) {
            EXPECT_EQ(f.cell(s[0] - 1, s[1] - 1), 0u);  // past the four palette rows
        }
    }
}
