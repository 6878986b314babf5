// Content sizes of the interface's own leaves and the zoom label. The test
// font's glyphs are 5 wide (glyph 0: 7, 'b': 6), so a text of n such glyphs
// measures 6n in the bold font.
#include <gtest/gtest.h>
#include <string>
#include "leaf_layout.h"
#include "test_tree.h"
#include "ui/font.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/ui_settings.h"
#include "ui/selection_label.h"
#include "ui/zoom_label.h"

TEST(LeafContent, PaddingIsAddedToLeaves) {
    new_tree();
    add_node(0);
    u32 index = add_node(1);
    ui_node(index)->text = ui_text_add(SPAN_LITERAL("ab"));
    ui_node(index)->padding[SIDE_LEFT] = 10;
    ui_node(index)->padding[SIDE_TOP] = 5;
    link_tree();
    layout_interface(100, 100);
    EXPECT_EQ(box_of(index), (Box{0, 0, 23, 17}));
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
    EXPECT_EQ(size.w, 17 * 6 + 7 * 6);  // "/home/u/pictures/" then "cat.png"
    EXPECT_EQ(size.h, 24);
}

static std::string label(f32 zoom, i32 divisor) {
    StrBuf text = strbuf_create(4);
    strbuf_append_span(&text, SPAN_LITERAL(">"));
    zoom_label(&text, zoom, divisor);
    std::string result(text.data, (size_t)text.length);
    strbuf_free(&text);
    return result;
}

// One form for every factor: a percentage without zero decimals, and the
// fraction below one percent.
TEST(ZoomLabel, PercentagesAndTheSmallestFractions) {
    struct Case { f32 zoom; i32 d; const char *text; };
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
    i64 n = format_selection_label(text, sizeof text, 75, 265, 271, 151);
    EXPECT_EQ(std::string(text, (size_t)n), "Pos: 75, 265  Size: 271, 151");
}
