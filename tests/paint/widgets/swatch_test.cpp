// The swatch grid: the default palette's placement, and the cell markers.
#include <string>

#include "paint/paint_document.h"
#include "widget_fixture.h"

namespace {

constexpr u32 BG = 0xFF808080;

u32 swatch_pixel(const SwatchGrid *grid, i32 column, i32 row) {
    return color_to_pixel(*swatch_at(grid, column, row));
}

TEST(SwatchPalette, RowsOfNineGoInFromTheLeftWhateverTheGridSize) {
    struct Case {
        i32 columns, rows;
    };
    static const Case cases[] = {{10, 4}, {3, 2}, {1, 1}, {12, 6}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
        SwatchGrid grid = swatch_grid_initial();
        ASSERT_TRUE(swatches_allocate(&grid, c.columns, c.rows));
        fill_default_palette(&grid);  // writes past the array would trip the sanitizer
        EXPECT_EQ(swatch_pixel(&grid, 0, 0), 0xFF000000u);
        struct Cell {
            i32 column, row;
            u32 pixel;
        };
        // The last palette column, the first empty one, and cells of later rows.
        static const Cell cells[] = {{8, 0, 0xFFFFFFFF}, {9, 0, 0}, {2, 1, 0xFFFFAAFF},
                                     {8, 3, 0xFF777700}, {0, 4, 0},  {11, 5, 0}};
        for (const Cell &cell : cells) {
            if (cell.column >= c.columns || cell.row >= c.rows) continue;
            EXPECT_EQ(swatch_pixel(&grid, cell.column, cell.row), cell.pixel) << cell.column << "," << cell.row;
        }
        EXPECT_EQ(swatch_at(&grid, c.columns, 0), nullptr);
        EXPECT_EQ(swatch_at(&grid, 0, c.rows), nullptr);
        swatches_free(&grid);
    }
}

TEST(SwatchPalette, RefusedSizesLeaveTheGridAlone) {
    SwatchGrid grid = swatch_grid_initial();
    EXPECT_FALSE(swatches_allocate(&grid, 0, 4));
    EXPECT_FALSE(swatches_allocate(&grid, 10, -1));
    EXPECT_FALSE(swatches_allocate(&grid, SWATCH_MAX_SIDE + 1, 1));
    EXPECT_EQ(grid.cells, nullptr);
    EXPECT_EQ(grid.columns, SWATCH_DEFAULT_COLUMNS);
    fill_default_palette(&grid);  // nothing to fill
    EXPECT_EQ(swatch_at(&grid, 0, 0), nullptr);
}

// Three 18 x 18 cells inside a one-pixel padding: colour 1 (black), colour 2
// (red) and transparent; cells start at x = 1, 19 and 37, all at y = 1.
class SwatchListTest : public WidgetTest {
  protected:
    TestSurface s{56, 20, BG};
    u32 list = 0;
    void SetUp() override {
        WidgetTest::SetUp();
        ASSERT_TRUE(swatches_allocate(&g_paint_document.swatches, 3, 1));
        g_paint_document.colours.colour1 = Colour{0, 0, 0, 1};
        g_paint_document.colours.colour2 = Colour{1, 0, 0, 1};
        *swatch_at(&g_swatches, 0, 0) = g_colours.colour1;
        *swatch_at(&g_swatches, 1, 0) = g_colours.colour2;
        new_widget_tree(56, 20);
        list = add_widget(NodeClass::SWATCH_LIST, ElementId::SWATCH_LIST, Rect{0, 0, 56, 20});
        for (u16 &side : ui_node(list)->padding) side = 1;
        ui_set_pointer_window(0, interaction.pointer_window[1]);  // left of the first cell: nothing hovered
        target(s);
    }
    void TearDown() override { swatches_free(&g_paint_document.swatches); }
};

TEST_F(SwatchListTest, WorkingColoursCarryTheirCornerMarkers) {
    draw(list, s.all());
    // Colour 1: a white square outlined in black at the top-left, {3, 3, 7, 7} ...
    EXPECT_EQ(s.at(3, 3), 0xFF000000u);
    EXPECT_EQ(s.at(5, 5), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(9, 9), 0xFF000000u);
    EXPECT_EQ(s.at(12, 5), 0xFF000000u);  // ... and none at the top-right
    // Colour 2: the square at the top-right, {28, 3, 7, 7}, none at the top-left.
    EXPECT_EQ(s.at(28, 3), 0xFF000000u);
    EXPECT_EQ(s.at(30, 5), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(23, 5), 0xFFFF0000u);
    // Both get the three rings: black, white, black.
    EXPECT_EQ(s.at(19, 10), 0xFF000000u);
    EXPECT_EQ(s.at(20, 10), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(21, 10), 0xFF000000u);
    EXPECT_EQ(s.at(22, 10), 0xFFFF0000u);
    // The list's frame is stored in box_border around the padding.
    EXPECT_EQ(s.at(0, 0), g_theme.box_border);
    EXPECT_EQ(s.at(55, 10), g_theme.box_border);
    EXPECT_EQ(s.at(10, 19), g_theme.box_border);
    EXPECT_TRUE(s.guards_intact());
}

TEST_F(SwatchListTest, TransparentSwatchShowsTheCheckerboardUnderItsEdges) {
    draw(list, s.all());
    u32 inside = s.at(45, 9);
    EXPECT_TRUE(inside == 0xFFEEEEEE || inside == 0xFFDDDDDD) << std::hex << inside;
    EXPECT_NE(s.at(40, 4), s.at(45, 4));  // cells of a third of the swatch alternate
    // Light top and left edges, dark right and bottom edges, over the checker.
    EXPECT_EQ(s.at(45, 1), blend_pixel(s.at(45, 2), 0x50FFFFFF));
    EXPECT_EQ(s.at(37, 9), blend_pixel(s.at(38, 9), 0x50FFFFFF));
    EXPECT_EQ(s.at(54, 9), blend_pixel(s.at(53, 9), 0x64000000));
    EXPECT_EQ(s.at(45, 18), blend_pixel(s.at(45, 17), 0x64000000));
}

TEST_F(SwatchListTest, CellUnderThePointerGetsTheHoverRing) {
    draw(list, s.all());
    u32 unhovered = s.at(38, 10);
    ui_set_pointer_window(40, 10);
    draw(list, s.all());
    EXPECT_EQ(s.at(37, 10), 0xFF000000u);
    EXPECT_EQ(s.at(38, 10), 0xFFFFFFFFu);  // a white band two pixels wide
    EXPECT_EQ(s.at(39, 10), 0xFFFFFFFFu);
    EXPECT_EQ(s.at(40, 10), 0xFF000000u);
    EXPECT_NE(unhovered, 0xFFFFFFFFu);
}

}  // namespace
