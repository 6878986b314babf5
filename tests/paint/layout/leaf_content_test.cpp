// Content sizes of the leaves the paint painters measure, among the rules of
// the interface's own leaves. The test font's glyphs are 5 wide (glyph 0: 7,
// 'b': 6), so a text of n such glyphs measures 6n in the bold font.
#include <gtest/gtest.h>
#include "paint/paint_document.h"
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/view.h"
#include "ui/layout/leaf_layout.h"
#include "ui/layout/test_fonts.h"
#include "ui/ui_settings.h"

// Measures single leaves with the test font and compares their sizes with fixed numbers.
// GoogleTest owns this environment and sets it up before the first test runs. Each test registers
// the paint widgets before it measures, and both work on the global paint document, so settings
// changed in one would be seen by the other unless put back.
static ::testing::Environment *const fonts = ::testing::AddGlobalTestEnvironment(new TestFonts);

// The swatch grid and the read-outs are measured by the paint painters.
TEST(LeafContent, FirstApplicableRuleGivesTheSize) {
    using namespace ElementId;
    register_paint_widgets();
    // Levels are installed only into an empty list, so those already present in this process are
    // kept.
    if (g_view.zoom_levels.length == 0) {
        ASSERT_TRUE(install_default_zoom_levels(&g_paint_document.view.zoom_levels));
    }
    const u8 C_INPUT = NodeClass::INPUT, C_CHECK = NodeClass::CHECKBOX, C_SWATCH = NodeClass::SWATCH_LIST;
    // The two "beats" rows fix the order: icon, then text, then class. Sizes follow from the glyph
    // widths: "ab" in bold is 6 + 7 = 13, the RGB field 15 * 7 = 105, the seven digits of the
    // density field 7 * 7 = 49.
    const Leaf leaves[] = {
        {"icon cell", 0, 0, IconName::WINDOW_CLOSE, nullptr, {32, 24}},
        {"icon beats text", 0, 0, IconName::PLUS, "ab", {13, 13}},
        {"text in bold", NodeClass::BUTTON, 0, 0, "ab", {13, 12}},
        {"text beats class", C_CHECK, 0, 0, "a\na", {6, 24}},
        {"RGB field: 15 of the input font's widest glyph", C_INPUT, INPUT_RGB, 0, nullptr, {105, 12}},
        {"density field: 1000000", C_INPUT, INPUT_AIR_BRUSH_DENSITY, 0, nullptr, {49, 12}},
        {"hex field", C_INPUT, INPUT_HEX, 0, nullptr, {63, 12}},
        {"hue field", C_INPUT, INPUT_HUE, 0, nullptr, {21, 12}},
        {"tolerance field", C_INPUT, INPUT_FILL_TOLERANCE, 0, nullptr, {28, 12}},
        {"swatch grid 10 x 4 of 18", C_SWATCH, 0, 0, nullptr, {180, 72}},
        {"checkbox: 16 + trunc(7 x 0.8)", C_CHECK, 0, 0, nullptr, {21, 16}},
        {"selection read-out: Pos: 9999, 9999  Size: 9999, 9999", 0, SELECTION_RECT, 0, nullptr, {192, 12}},
        {"cursor read-out", 0, CURSOR_POS, 0, nullptr, {11 * 6, 12}},
        {"zoom read-out: six glyphs at most (51200%)", 0, CANVAS_ZOOM, 0, nullptr, {6 * 6, 12}},
        {"no recent files", 0, RECENT_FILES_CONTAINER, 0, nullptr, {0, 0}},
    };
    for (const Leaf &leaf : leaves) {
        LayoutSize size = lay_out_leaf(leaf);
        EXPECT_EQ(size.w, leaf.size.w) << leaf.label;
        EXPECT_EQ(size.h, leaf.size.h) << leaf.label;
    }
}

TEST(LeafContent, SwatchGridFollowsTheSettings) {
    register_paint_widgets();
    // A copy of the grid, put back right after measuring because the test above expects 10 x 4
    // cells of 18.
    SwatchGrid saved = g_swatches;
    g_paint_document.swatches.cell_w = 20;
    g_paint_document.swatches.cell_h = 16;
    g_paint_document.swatches.columns = 8;
    g_paint_document.swatches.rows = 2;
    LayoutSize size = lay_out_leaf(Leaf{"swatches", NodeClass::SWATCH_LIST, 0, 0, nullptr, {}});
    g_paint_document.swatches = saved;
    // 8 columns of 20 and 2 rows of 16. With all four settings different, swapping columns and
    // rows would give 40 x 128 instead.
    EXPECT_EQ(size.w, 160);
    EXPECT_EQ(size.h, 32);
}
