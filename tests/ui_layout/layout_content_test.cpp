// Content sizes of leaves, the read-out widths and the zoom label. The test
// font's glyphs are 5 wide (glyph 0: 7, 'b': 6), so a text of n such glyphs
// measures 6n in the bold font.
#include <gtest/gtest.h>
#include <string>
#include "paint/paint_document.h"
#include "test_tree.h"
#include "ui/font.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/view.h"
#include "ui/ui_settings.h"
#include "ui/selection_label.h"
#include "ui/zoom_label.h"

// Measures single leaf nodes through a real layout pass and checks the text of the zoom and
// selection labels. lay_out_leaf() builds a root, the leaf and one child below it, copies the
// fields of a Leaf into the node, runs the layout and returns the size it got. The size tests
// compare that with numbers worked out from the test font. Tests that change global settings put
// them back.
struct Leaf {
    const char *label;
    u8 node_class, element_id, icon;
    const char *text;
    LayoutSize size;
};

static LayoutSize lay_out_leaf(const Leaf &leaf) {
    new_tree();
    add_node(0);
    u32 index = add_node(1, 500, 500);  // min size applies only to containers
    add_node(2, 300, 300);              // and a leaf's children are not laid out
    UiNode *node = ui_node(index);
    node->node_class = leaf.node_class;
    node->element_id = leaf.element_id;
    node->icon = leaf.icon;
    // Without a text the node is left as it is, so that its class or element decides the size.
    if (leaf.text) node->text = ui_text_add(span_from_cstr(leaf.text));
    link_tree();
    // The child was added right after the leaf, so it is index + 1. The odd width is a marker: if
    // the layout touched the child, the check below would see another value.
    ui_node(index + 1)->w = 12345;
    layout_interface(1000, 1000);
    EXPECT_EQ(ui_node(index + 1)->w, 12345) << leaf.label;
    return LayoutSize{ui_node(index)->w, ui_node(index)->h};
}

// The swatch grid and the zoom read-out are measured by the paint painters.
TEST(LeafContent, FirstApplicableRuleGivesTheSize) {
    using namespace ElementId;
    register_paint_widgets();
    // The levels are global and may be there from an earlier test, so they are installed only when
    // the list is empty.
    if (g_view.zoom_levels.length == 0) {
        ASSERT_TRUE(install_default_zoom_levels(&g_paint_document.view.zoom_levels));
    }
    const u8 C_INPUT = NodeClass::INPUT, C_CHECK = NodeClass::CHECKBOX, C_SWATCH = NodeClass::SWATCH_LIST;
    // The first rows give a node two possible sources of size, to fix the order: icon, then text,
    // then class. "ab" in bold is 6 + 7 = 13 wide, and "a\na" is one glyph wide and two lines of
    // 12 high. Input fields count glyphs of 7: 3 give 21, 4 give 28, 7 give 49, 9 give 63 and 15
    // give 105. The checkbox adds 5.6 cut to 5, so 16 + 5 = 21.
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

TEST(LeafContent, PaddingIsAddedToLeaves) {
    new_tree();
    add_node(0);
    u32 index = add_node(1);
    ui_node(index)->text = ui_text_add(SPAN_LITERAL("ab"));
    ui_node(index)->padding[SIDE_LEFT] = 10;
    ui_node(index)->padding[SIDE_TOP] = 5;
    link_tree();
    layout_interface(100, 100);
    // The text alone is 13 x 12; the left padding of 10 and the top padding of 5 make it 23 x 17.
    EXPECT_EQ(box_of(index), (Box{0, 0, 23, 17}));
}

TEST(LeafContent, SwatchGridFollowsTheSettings) {
    register_paint_widgets();
    SwatchGrid saved = g_swatches;
    g_paint_document.swatches.cell_w = 20;
    g_paint_document.swatches.cell_h = 16;
    g_paint_document.swatches.columns = 8;
    g_paint_document.swatches.rows = 2;
    LayoutSize size = lay_out_leaf(Leaf{"swatches", NodeClass::SWATCH_LIST, 0, 0, nullptr, {}});
    // Put back at once, since the table test expects the grid of 10 x 4 cells.
    g_paint_document.swatches = saved;
    // Eight columns of 20 make 160, and two rows of 16 make 32.
    EXPECT_EQ(size.w, 160);
    EXPECT_EQ(size.h, 32);
}

static const char *const recent_paths[] = {"/home/u/pictures/cat.png", "/tmp/a.png"};
static i64 recent_count(void) { return 2; }
static Span recent_path(i64 index) { return span_from_cstr(recent_paths[index]); }

TEST(LeafContent, RecentFilesMeasureFolderSmallAndNameBold) {
    UiSettings saved = ui_settings;
    UiSettings recent = {recent_count, recent_path};
    ui_settings_set(&recent);
    LayoutSize size = lay_out_leaf(Leaf{"recent", 0, ElementId::RECENT_FILES_CONTAINER, 0, nullptr, {}});
    ui_settings_set(&saved);
    // The widest line sets the width: 24 glyphs of 6 give 144, while "/tmp/a.png" needs only 60.
    // Two lines of 12 give the height.
    EXPECT_EQ(size.w, 17 * 6 + 7 * 6);  // "/home/u/pictures/" then "cat.png"
    EXPECT_EQ(size.h, 24);
}

static std::string label(f32 zoom, i32 divisor) {
    // Four bytes are too few for most labels, so the buffer has to grow. The leading ">" shows
    // that zoom_label() appends and keeps what is there.
    StrBuf text = strbuf_create(4);
    strbuf_append_span(&text, SPAN_LITERAL(">"));
    zoom_label(&text, zoom, divisor);
    // Copied out before the buffer is freed.
    std::string result(text.data, (size_t)text.length);
    strbuf_free(&text);
    return result;
}

// One form for every factor: a percentage without zero decimals, and the
// fraction below one percent.
TEST(ZoomLabel, PercentagesAndTheSmallestFractions) {
    struct Case { f32 zoom; i32 d; const char *text; };
    // 1/96 is 1.0417 percent and prints as 1.04%. 1/128 is 0.78 percent, below one, so the divisor
    // is printed as a fraction instead. 1/8 prints as 12.5%, without a second decimal.
    const Case cases[] = {
        {3.0f, 0, ">300%"},         {512.0f, 0, ">51200%"},      {8.0f, 0, ">800%"},
        {1.0f, 1, ">100%"},         {0.5f, 2, ">50%"},           {1.0f / 3, 3, ">33.33%"},
        {1.0f / 8, 8, ">12.5%"},    {1.0f / 16, 16, ">6.25%"},   {1.0f / 96, 96, ">1.04%"},
        {1.0f / 128, 128, ">1/128"}, {1.0f / 256, 256, ">1/256"}, {1.5f, 0, ">150%"},
    };
    for (const Case &c : cases) EXPECT_EQ(label(c.zoom, c.d), c.text);
}

TEST(SelectionLabel, NamesPositionAndSize) {
    char text[128];
    // The returned length, not a terminator, bounds the string that is compared.
    i64 n = format_selection_label(text, sizeof text, 75, 265, 271, 151);
    EXPECT_EQ(std::string(text, (size_t)n), "Pos: 75, 265  Size: 271, 151");
}
