// The interface scale: its choice from the DPI, and fonts, icons and layout
// enlarged by whole pixels so that 2x is the 1x interface, pixel for block.
#include <gtest/gtest.h>
#include "test_fonts.h"
#include "test_tree.h"
#include "ui/icons.h"
#include "ui/ui_scale.h"

// Every test leaves the process at the scale the other tests expect.
struct UiScale : ::testing::Test {
    void TearDown() override {
        ui_set_scale(1);
        icon_table_scale(1);
    }
};

TEST_F(UiScale, ChosenFromTheDpiAndKeptInRange) {
    struct Case { i32 dpi, scale; };
    static const Case cases[] = {{INT32_MIN, 1}, {0, 1}, {96, 1}, {144, 1}, {167, 1}, {168, 2},
                                 {192, 2},       {263, 2}, {264, 3}, {384, 3}, {INT32_MAX, 3}};
    for (const Case &c : cases) EXPECT_EQ(ui_scale_for_dpi(c.dpi), c.scale) << c.dpi;
    for (const Case &c : {Case{-4, 1}, Case{0, 1}, Case{2, 2}, Case{9, 3}}) {
        ui_set_scale(c.dpi);
        EXPECT_EQ(ui_scale(), c.scale) << c.dpi;
    }
}

TEST_F(UiScale, FontMeasuresTwiceAndItsImageIsMadeOfBlocks) {
    for (f32 spacing : {1.0f, -1.0f}) {
        Font plain = {}, doubled = {};
        ASSERT_EQ(font_from_image(&plain, test_font_image(), 4, spacing), 0);
        ASSERT_EQ(font_from_image(&doubled, test_font_image(), 4, spacing), 0);
        ASSERT_TRUE(scale_font(&doubled, 2));
        for (const char *text : {"", "ab", "a b\nbbb", " "}) {
            TextSize a = measure_text(&plain, Span{i64(strlen(text)), text});
            TextSize b = measure_text(&doubled, Span{i64(strlen(text)), text});
            EXPECT_EQ(b.width, 2 * a.width) << text << " spacing " << spacing;
            EXPECT_EQ(b.height, 2 * a.height) << text;
        }
        const Glyph &g = plain.glyphs[u8('b')], &h = doubled.glyphs[u8('b')];
        EXPECT_EQ(h.source_x, 2 * g.source_x);
        EXPECT_EQ(h.width, 2 * g.width);
        EXPECT_EQ(h.top_offset, 2 * g.top_offset);
        EXPECT_EQ(doubled.baseline, 2 * plain.baseline);
        ASSERT_EQ(doubled.image.width, 2 * plain.image.width);
        ASSERT_EQ(doubled.image.height, 2 * plain.image.height);
        const u32 *p = (const u32 *)plain.image.pixels, *q = (const u32 *)doubled.image.pixels;
        i64 wrong = 0;
        for (i64 y = 0; y < doubled.image.height; y++)
            for (i64 x = 0; x < doubled.image.width; x++)
                wrong += q[y * doubled.image.width + x] != p[(y / 2) * plain.image.width + x / 2];
        EXPECT_EQ(wrong, 0);
        font_free(&plain);
        font_free(&doubled);
    }
}

TEST_F(UiScale, ImagePastTheLimitsIsLeftAsItWas) {
    Image image = blank_image(IMAGE_MAX_SIDE / 2 + 1, 1);
    u8 *pixels = image.pixels;
    EXPECT_FALSE(scale_image_whole(&image, 2));
    EXPECT_EQ(image.pixels, pixels);
    EXPECT_EQ(image.width, IMAGE_MAX_SIDE / 2 + 1);
    EXPECT_TRUE(scale_image_whole(&image, 1));
    EXPECT_EQ(image.width, IMAGE_MAX_SIDE / 2 + 1);
    mem_free(image.pixels);
}

// Layout and drawing see the table times the scale; the settings see and
// replace the table as written, and a replaced entry is scaled as well.
TEST_F(UiScale, IconTableIsAnsweredScaled) {
    icon_table_scale(3);
    const IconEntry *close = icon_entry(6);  // WINDOW_CLOSE: 32 24, offset 10 6, source 103 2 12 12
    EXPECT_EQ(close->cell_w, 96);
    EXPECT_EQ(close->offset_y, 18);
    EXPECT_EQ(close->source_x, 309);
    EXPECT_EQ(close->source_h, 36);
    EXPECT_EQ(icon_table[6].cell_w, 32);
    IconEntry entries[ICON_TABLE_COUNT];
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) entries[i] = icon_table[i];
    entries[6].cell_w = 40;
    icon_table_set(entries);
    EXPECT_EQ(icon_entry(6)->cell_w, 120);
    entries[6].cell_w = 32;
    icon_table_set(entries);
}

// A short node centred on a row whose free height is an odd number of
// interface pixels sits where the 1x row puts it, times two, not at the
// true middle of the 2x row.
TEST_F(UiScale, CentringRoundsInInterfacePixels) {
    for (i32 scale : {1, 2, 3}) {
        ui_set_scale(scale);
        new_tree();
        add_node(0);
        add_node(1, 18 * scale, 18 * scale);
        u32 short_one = add_node(1, 13 * scale, 13 * scale, NODE_B_CENTER_ON_ROW);
        link_tree();
        layout_interface(100 * scale, 100 * scale);
        EXPECT_EQ(box_of(short_one), (Box{18 * scale, 2 * scale, 13 * scale, 13 * scale})) << scale;
    }
}
