// Font images made in the test: a 16 x 16 grid whose glyphs are solid blocks,
// and the three interface fonts built from one of them.
#pragma once
#include <gtest/gtest.h>
#include <cstring>
#include "foundation/memory.h"
#include "ui/font.h"
#include "ui/node.h"

// An all-transparent image in host pixels, allocated as a decoder would.
inline Image blank_image(i64 w, i64 h) {
    Image image = {};
    image.width = w;
    image.height = h;
    image.capacity = next_power_of_two(u64(w * h * 4 > 0 ? w * h * 4 : 4));
    image.pixels = (u8 *)mem_alloc_zeroed(image.capacity);
    return image;
}

inline void set_pixel(Image *image, i64 x, i64 y, u32 colour) {
    ((u32 *)image->pixels)[y * image->width + x] = colour;
}

// Fills columns [x0, x0 + w) and rows [y0, y0 + h) of glyph k's cell.
inline void draw_block(Image *image, i64 k, i64 x0, i64 y0, i64 w, i64 h) {
    i64 cw = image->width / 16, ch = image->height / 16;
    for (i64 y = 0; y < h; y++)
        for (i64 x = 0; x < w; x++) set_pixel(image, (k % 16) * cw + x0 + x, (k / 16) * ch + y0 + y, 0xFF000000);
}

// Test glyph widths: glyph 0 is 7 wide, 'b' 6, the space cell empty, every
// other glyph 5; all are 8 high, 2 rows below the cell top.
inline i64 test_glyph_width(i64 k) { return k == 0 ? 7 : k == 'b' ? 6 : k == ' ' ? 0 : 5; }

inline Image test_font_image(void) {
    Image image = blank_image(128, 192);
    for (i64 k = 0; k < 256; k++) draw_block(&image, k, 1, 2, test_glyph_width(k), 8);
    return image;
}

// The interface fonts as the build makes them: bold +1, input -1, small +1.
class TestFonts : public ::testing::Environment {
  public:
    void SetUp() override {
        ui_texts_create();
        ui_tooltips_create();
        ASSERT_EQ(font_from_image(&font_bold, test_font_image(), 4, 1.0f), 0);
        ASSERT_EQ(font_from_image(&font_input, test_font_image(), 4, -1.0f), 0);
        ASSERT_EQ(font_from_image(&font_small, test_font_image(), 3, 1.0f), 0);
    }
    void TearDown() override {
        font_free(&font_bold);
        font_free(&font_input);
        font_free(&font_small);
    }
};
