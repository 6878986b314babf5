// The three gradients: ends, interpolation in all four channels, and how
// each row or column is written.
#include "render_fixture.h"

namespace {

std::vector<u32> column(const TestSurface &s) {
    std::vector<u32> out;
    for (i64 y = 0; y < s.surface.height; y++) out.push_back(s.at(0, y));
    return out;
}

std::vector<u32> row(const TestSurface &s, i64 y) {
    std::vector<u32> out;
    for (i64 x = 0; x < s.surface.width; x++) out.push_back(s.at(x, y));
    return out;
}

TEST(VerticalGradient, RowsByTable) {
    struct Case { i64 y0, y1; u32 c0, c1; std::vector<u32> expected; };
    const Case cases[] = {
        // rows above y0 get c0, below y1 c1; 1/3 and 2/3 truncate to 85 and 170
        {1, 4, 0xFF000000, 0xFF0000FF,
         {0xFF000000, 0xFF000000, 0xFF000055, 0xFF0000AA, 0xFF0000FF, 0xFF0000FF}},
        {4, 1, 0xFF0000FF, 0xFF000000,  // swapped ends and colours: the same picture
         {0xFF000000, 0xFF000000, 0xFF000055, 0xFF0000AA, 0xFF0000FF, 0xFF0000FF}},
        {2, 2, 0xFF112233, 0xFF445566,  // ends coincide: that row is the first colour
         {0xFF112233, 0xFF112233, 0xFF112233, 0xFF445566, 0xFF445566, 0xFF445566}},
        {0, 5, 0xFFFF0000, 0xFF000000,  // falling channel: 255 - 51k, truncated
         {0xFFFF0000, 0xFFCC0000, 0xFF990000, 0xFF660000, 0xFF330000, 0xFF000000}},
    };
    for (const Case &c : cases) {
        TestSurface s(1, 6, 0xFFFFFFFF);
        fill_vertical_gradient(s.get(), s.all(), s.all(), c.y0, c.y1, c.c0, c.c1);
        EXPECT_EQ(column(s), c.expected) << c.y0 << ".." << c.y1;
    }
}

// Alpha is interpolated too; rows are written as fill_rect writes them, so the
// clear row leaves even a clear destination alone.
TEST(VerticalGradient, TranslucentRowsAreBlended) {
    TestSurface s(1, 4, 0xFFFFFFFF);
    fill_vertical_gradient(s.get(), s.all(), s.all(), 0, 3, 0x00FF0000, 0xFFFF0000);
    const std::vector<u32> expected = {0xFFFFFFFF, blend_pixel(0xFFFFFFFF, 0x55FF0000),
                                       blend_pixel(0xFFFFFFFF, 0xAAFF0000), 0xFFFF0000};
    EXPECT_EQ(column(s), expected);

    TestSurface clear(1, 3, 0x00000000);
    fill_vertical_gradient(clear.get(), clear.all(), clear.all(), 0, 2, 0x00FF0000, 0x00FF00FF);
    EXPECT_EQ(column(clear), std::vector<u32>(3, 0x00000000));
}

TEST(HorizontalGradient, ColumnsBlendedOrStored) {
    TestSurface s(5, 2, 0xFFFFFFFF);
    fill_horizontal_gradient(s.get(), s.all(), Rect{0, 0, 5, 2}, 4, 1, 0xFFFF0000, 0x00FF0000);
    // After the swap x0 = 1 with the clear colour: columns 0 and 1 draw nothing.
    const std::vector<u32> expected = {0xFFFFFFFF, 0xFFFFFFFF, blend_pixel(0xFFFFFFFF, 0x55FF0000),
                                       blend_pixel(0xFFFFFFFF, 0xAAFF0000), 0xFFFF0000};
    EXPECT_EQ(row(s, 0), expected);
    EXPECT_EQ(row(s, 1), expected);

    // The opaque variant stores every pixel, clear ones included, on every row.
    TestSurface o(5, 3, 0xFFFFFFFF);
    fill_horizontal_gradient_opaque(o.get(), o.all(), Rect{0, 1, 5, 2}, 1, 4, 0x00FF0000, 0xFFFF0000);
    const std::vector<u32> stored = {0x00FF0000, 0x00FF0000, 0x55FF0000, 0xAAFF0000, 0xFFFF0000};
    EXPECT_EQ(row(o, 0), std::vector<u32>(5, 0xFFFFFFFF));
    EXPECT_EQ(row(o, 1), stored);
    EXPECT_EQ(row(o, 2), stored);
}

// Wide gradients are worked out in chunks of columns; the chunk edges must
// not show.
TEST(HorizontalGradient, WideGradientMatchesColumnByColumn) {
    TestSurface wide(700, 2, 0xFF000000), narrow(700, 2, 0xFF000000);
    fill_horizontal_gradient(wide.get(), wide.all(), wide.all(), 3, 690, 0x10FF8000, 0xF00080FF);
    for (i64 x = 0; x < 700; x++)
        fill_horizontal_gradient(narrow.get(), Rect{x, 0, 1, 2}, narrow.all(), 3, 690, 0x10FF8000, 0xF00080FF);
    EXPECT_EQ(wide.storage, narrow.storage);
}

}  // namespace
