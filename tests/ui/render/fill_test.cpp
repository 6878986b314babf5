// Rect fills, outlines, borders and the checker, and the clipping every
// primitive shares.
#include "render_fixture.h"

#include <climits>

namespace {

constexpr u32 BG = 0xFF000000, INK = 0xFFFFFFFF;
// fill_checker takes no colour arguments; these are the two it draws with.
constexpr u32 DARK = 0xFFDDDDDD, LIGHT = 0xFFEEEEEE;

std::string ink_map(const TestSurface &s) { return s.map({{BG, '.'}, {INK, '#'}}); }

TEST(FillRect, StoresBlendsOrSkipsByAlpha) {
    // Each call covers one column, and the fourth is left alone for comparison. Blending 0x80 red
    // over blue gives red 0x80 and blue 0x7F.
    TestSurface s(4, 1, 0xFF0000FF);
    fill_rect(s.get(), s.all(), Rect{0, 0, 1, 1}, 0xFF00FF00);
    fill_rect(s.get(), s.all(), Rect{1, 0, 1, 1}, 0x80FF0000);
    fill_rect(s.get(), s.all(), Rect{2, 0, 1, 1}, 0x00FF0000);
    EXPECT_EQ(s.map({{0xFF00FF00, 'g'}, {0xFF80007F, 'm'}, {0xFF0000FF, 'b'}}), "gmbb");

    // Alpha 0 draws nothing even over clear pixels, unlike blend_pixel.
    TestSurface clear(2, 1, 0x00000000);
    fill_rect(clear.get(), clear.all(), clear.all(), 0x00ABCDEF);
    EXPECT_EQ(clear.at(0, 0), 0x00000000u);
}

TEST(DrawOutline, ShapesByTable) {
    struct Case { Rect r; i64 w, h; const char *map; };
    const Case cases[] = {
        {{0, 0, 2, 10}, 2, 10, "##|##|##|##|##|##|##|##|##|##"},  // too narrow: a solid fill
        {{0, 0, 3, 3}, 3, 3, "###|#.#|###"},
        {{1, 1, 4, 3}, 6, 5, "......|.####.|.#..#.|.####.|......"},
        {{0, 0, 0, 5}, 2, 2, "..|.."},
    };
    for (const Case &c : cases) {
        TestSurface s(c.w, c.h, BG);
        draw_outline(s.get(), s.all(), c.r, INK);
        EXPECT_EQ(ink_map(s), c.map) << c.r.x << "," << c.r.y << " " << c.r.w << "x" << c.r.h;
    }
}

TEST(DrawBorder, ThicknessByTable) {
    // Thickness 2 in the 6 x 5 rect leaves a gap of 6 - 4 by 5 - 4, so 2 x 1. The blank map for -7
    // shows that a negative thickness is not a band of that width, which would cover the margin
    // here. INT64_MAX cannot be doubled in an i64, so the fill decision must not rely on computing
    // 2t directly.
    struct Case { Rect r; i64 t; const char *map; };
    const Case cases[] = {
        {{1, 1, 4, 3}, 0, "......|......|......|......|......"},
        {{1, 1, 4, 3}, -1, "######|#....#|#....#|#....#|######"},  // ring outside the rect
        {{1, 1, 4, 3}, 1, "......|.####.|.#..#.|.####.|......"},
        {{1, 1, 4, 3}, 2, "......|.####.|.####.|.####.|......"},   // 2t >= min(w, h): filled
        {{0, 0, 6, 5}, 2, "######|######|##..##|######|######"},
        {{1, 1, 4, 3}, -7, "......|......|......|......|......"},
        {{1, 1, 4, 3}, INT64_MAX, "......|.####.|.####.|.####.|......"},
    };
    for (const Case &c : cases) {
        TestSurface s(6, 5, BG);
        draw_border(s.get(), s.all(), c.r, c.t, INK);
        EXPECT_EQ(ink_map(s), c.map) << "thickness " << c.t;
    }
}

// Translucent bands must not overlap: a doubly blended pixel would be darker.
TEST(DrawBorder, TranslucentBandsBlendOncePerPixel) {
    TestSurface s(5, 5, 0xFFFFFFFF);
    draw_border(s.get(), s.all(), Rect{0, 0, 5, 5}, 1, 0x80000000);
    // This call paints the same outer ring as the one before: that one inwards from the surface
    // edge, this one just outside {1, 1, 3, 3}. Each ring pixel, corners included, must therefore
    // end up with exactly two blends.
    draw_border(s.get(), s.all(), Rect{1, 1, 3, 3}, -1, 0x80000000);
    u32 once = blend_pixel(0xFFFFFFFF, 0x80000000), twice = blend_pixel(once, 0x80000000);
    EXPECT_EQ(s.map({{0xFFFFFFFF, '.'}, {once, 'o'}, {twice, 'T'}}), "TTTTT|T...T|T...T|T...T|TTTTT");
}

TEST(FillChecker, PhaseStartsAtTheClippedCorner) {
    TestSurface whole(8, 4, BG), halves(8, 4, BG);
    Rect r = {0, 0, 8, 4};
    fill_checker(whole.get(), whole.all(), r, 3);
    fill_checker(halves.get(), Rect{0, 0, 4, 4}, r, 3);
    // This clip starts at column 4, so tiles of 3 put light on columns 4 to 6 and dark on 7, where
    // the whole drawing has dark on 4 and 5.
    fill_checker(halves.get(), Rect{4, 0, 4, 4}, r, 3);
    EXPECT_EQ(whole.map({{DARK, 'd'}, {LIGHT, 'l'}}), "llldddll|llldddll|llldddll|dddllldd");
    // The second half restarts its phase: a seam between columns 3 and 4.
    EXPECT_EQ(halves.map({{DARK, 'd'}, {LIGHT, 'l'}}), "llldllld|llldllld|llldllld|dddldddl");
}

}  // namespace
