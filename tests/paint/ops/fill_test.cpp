// The match rule, both fill modes and their regions, compositing,
// undo, and a comparison of the scanline fill with a plain flood fill.
#include <gtest/gtest.h>

#include <deque>
#include <random>

#include "ops_fixture.h"
#include "paint/fill.h"
#include "paint/stroke.h"

// Tests the fill tool by sending it button and pointer events through OpsFixture. A test paints a
// starting picture, sets the tolerance, mode and colours, installs fill_event as the handler and
// sends a press, then reads back the pixels, effects and undo count. Small cases are drawn as rows
// of letters, and random pictures are compared with a separate breadth-first flood. The match rule
// is also tested directly through RegionSearch.
static const u32 WHITE = 0xFFFFFFFF, BLACK = 0xFF000000, RED = 0xFFFF0000, BLUE = 0xFF0000FF;

// Turns a letter of a drawn picture into a pixel. 't' and 'u' differ only in colour bytes that
// alpha 0 hides, so a fill must treat them as one colour. 'n' is 16 away from black in each colour
// channel, which is exactly the tolerance of the case that joins them.
static u32 palette(char c) {
    switch (c) {
    case '#': return BLACK;
    case 'r': return RED;
    case 'b': return BLUE;
    case 't': return 0x00123456;  // transparent, with colour bytes
    case 'u': return 0x00FFFFFF;  // transparent, other colour bytes
    case 'n': return 0xFF101010;  // near black
    default: return WHITE;
    }
}

// Reads the canvas back as text, with red as a capital 'R' so that filled cells stand out from the
// drawn input. A pixel outside the four named colours becomes '?', which matches no expected row
// and so exposes a wrong blend.
static std::vector<std::string> rows_of(OpsFixture &f) {
    std::vector<std::string> out;
    for (i64 y = 0; y < f.canvas.image.height; y++) {
        std::string row;
        for (i64 x = 0; x < f.canvas.image.width; x++) {
            u32 p = f.at(x, y);
            row += p == RED ? 'R' : p == BLACK ? '#' : p == WHITE ? '.' : p == BLUE ? 'b' : '?';
        }
        out.push_back(row);
    }
    return out;
}

TEST(RegionMatch, SeedEqualityTransparencyAndTolerance) {
    struct Case { u32 seed, pixel; u8 tolerance; bool want; };
    const Case cases[] = {
        {WHITE, WHITE, 0, true},
        {WHITE, 0xFFFFFFFE, 0, false},
        {WHITE, 0xFFFFFFFE, 1, true},
        {0xFF808080, 0xFF8A7680, 10, true},   // every byte within 10
        {0xFF808080, 0xFF8B8080, 10, false},  // red 11 away
        {0x00123456, 0x00FFFFFF, 0, true},    // fully transparent pixels are one colour
        {0x01123456, 0x00123456, 0, false},   // unless the seed is not fully transparent
        {0xFFF0F0F0, 0xFFFFFFFF, 20, true},   // bounds are clamped to 255, not wrapped
        {0xFF0A0A0A, 0xFF000000, 20, true},
        {WHITE, BLACK, 255, true},
    };
    for (const Case &c : cases) {
        // The picture is two pixels wide and one high: the search is seeded at the first pixel and
        // asked about the second. Tolerance applies to each byte separately, so 0xFF8A7680 passes
        // at 10 with red 10 above the seed and green 10 below it.
        u32 pixels[2] = {c.seed, c.pixel};
        RegionSearch s;
        region_search_begin(&s, pixels, 2, 1, 0, 0, c.tolerance);
        EXPECT_EQ(region_matches(&s, 1, 0), c.want) << std::hex << c.seed << " " << c.pixel << std::dec << " "
                                                     << (int)c.tolerance;
    }
}

// One drawn case. The rows of a picture must be equally long, because the canvas takes its width
// from the first one. x counts letters in a row and y counts rows, both from 0.
struct FillCase {
    const char *name;
    std::vector<std::string> before;
    i64 x, y;
    u8 tolerance;
    bool contiguous;
    std::vector<std::string> after;  // R = filled with red
};

// A contiguous fill spreads through shared sides only: in "diagonal gap stops" the black cells at
// (1, 0) and (0, 1) shut in the start cell, although white touches it at the corner. A global fill
// recolours each matching pixel, connected or not, which is how it reaches the islands.
TEST(FillTool, ModesRegionsAndUndo) {
    const FillCase cases[] = {
        {"uniform", {"....", "....", "...."}, 1, 1, 0, true, {"RRRR", "RRRR", "RRRR"}},
        {"walled room",
         {"..#...", "..#...", "###...", "......"}, 0, 0, 0, true,
         {"RR#...", "RR#...", "###...", "......"}},
        {"diagonal gap stops",
         {".#....", "#.....", "......"}, 0, 0, 0, true,
         {"R#....", "#.....", "......"}},
        {"last row and column",
         {"###.", "#...", "#..."}, 3, 2, 0, true,
         {"###R", "#RRR", "#RRR"}},
        {"U shape reached around",
         {".....", ".#.#.", ".#.#.", ".###."}, 2, 1, 0, true,
         {"RRRRR", "R#R#R", "R#R#R", "R###R"}},
        {"global takes islands",
         {".#..", "##..", "...#", "..#."}, 0, 0, 0, false,
         {"R#RR", "##RR", "RRR#", "RR#R"}},
        {"global box is the matches",
         {"####", "#..#", "#.##", "####"}, 1, 1, 0, false,
         {"####", "#RR#", "#R##", "####"}},
        {"transparent bytes differ", {"tu#", "ut#", "###"}, 0, 0, 0, true, {"RR#", "RR#", "###"}},
        {"tolerance joins near colours", {"#n.", "n#.", "..."}, 0, 0, 16, true, {"RR.", "RR.", "..."}},
        {"tolerance 255 takes all", {"#r.", "b.#"}, 2, 1, 255, true, {"RRR", "RRR"}},
        {"tolerance 255 global", {"#r.", "b.#"}, 0, 0, 255, false, {"RRR", "RRR"}},
    };
    for (const FillCase &c : cases) {
        OpsFixture f((i64)c.before[0].size(), (i64)c.before.size(), WHITE);
        f.paint(c.before, palette);
        // Raw pixels are kept besides the letters because undo must also restore the colour bytes
        // under alpha 0, which rows_of cannot tell apart.
        std::vector<u32> painted = f.snapshot();
        f.tools.fill_tolerance = c.tolerance;
        f.tools.fill_contiguous = c.contiguous;
        f.colours.colour1 = Colour{1, 0, 0, 1};
        f.handler = fill_event;
        f.button(BUTTON_LEFT, KEY_PRESSED, c.x, c.y);
        EXPECT_EQ(rows_of(f), c.after) << c.name;
        ASSERT_EQ(f.undo_records(), 1) << c.name;
        EXPECT_TRUE(f.effects & PAINT_BECAME_MODIFIED) << c.name;
        f.undo();
        EXPECT_EQ(f.snapshot(), painted) << c.name;
    }
}

TEST(FillTool, ThePointerSquareRepaintsItsTwoPlacesAfterAJump) {
    OpsFixture f(400, 400, WHITE);
    f.handler = fill_event;
    f.move(10, 10);
    // Clears what the first move reported, so that the rectangles counted below come from the jump
    // alone.
    f.report = ToolResult{};
    f.move(390, 390);
    // The old and the new place are reported as two single pixels, the old one first. One
    // rectangle around both would be 381 x 381, or 145161 pixels, to repaint for a change of two.
    ASSERT_EQ(f.report.changed_count, 2);
    EXPECT_EQ(f.report.changed[0], (Rect{10, 10, 1, 1}));
    EXPECT_EQ(f.report.changed[1], (Rect{390, 390, 1, 1}));
    EXPECT_EQ(f.overlay.tool_preview, (Rect{390, 390, 1, 1}));
}

TEST(FillTool, RightButtonColourSeedColourAndUndo) {
    OpsFixture f(5, 4, WHITE);
    f.paint({".....", ".##..", ".#...", "....."}, palette);
    std::vector<u32> before = f.snapshot();
    f.colours.colour2 = Colour{0, 0, 1, 1};
    f.handler = fill_event;
    f.button(BUTTON_RIGHT, KEY_PRESSED, 0, 0);
    // The far corner shows that the fill went around the black shape, and that the right button
    // used Colour 2.
    EXPECT_EQ(f.at(4, 3), BLUE);
    EXPECT_EQ(f.at(1, 1), BLACK);
    f.undo();
    EXPECT_EQ(f.snapshot(), before);

    // Filling with the seed's own colour ends and still records a step.
    f.colours.colour1 = Colour{1, 1, 1, 1};
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    EXPECT_EQ(f.snapshot(), before);
    // The earlier fill was undone, so the count is 1 again with this step alone.
    EXPECT_EQ(f.undo_records(), 1);

    // A press off the canvas does nothing.
    f.button(BUTTON_LEFT, KEY_PRESSED, -1, 2);
    // Columns run from 0 to 4, which makes 5 the first one past the right edge.
    f.button(BUTTON_LEFT, KEY_PRESSED, 5, 0);
    EXPECT_EQ(f.undo_records(), 1);
}

TEST(FillTool, TranslucentColourCompositesOnceUnlessReplacing) {
    OpsFixture f(6, 6, 0xFF204060);
    f.colours.colour1 = Colour{1, 0, 0, 0.5f};
    u32 colour = color_to_pixel(f.colours.colour1);
    f.tools.strokes.replace_alpha = 0;
    f.handler = fill_event;
    f.button(BUTTON_LEFT, KEY_PRESSED, 3, 3);
    // The expected value is one blend over the original pixel. A pixel that the scanline fill
    // visited twice would be blended twice and fail.
    u32 once = paint_blend(0xFF204060, colour);
    for (u32 p : f.snapshot()) ASSERT_EQ(p, once);
    EXPECT_FALSE(f.canvas.flags & CANVAS_TRANSPARENT);  // composited over opaque: still opaque

    // With replacing on, the colour is stored as it is. The canvas is uniform after the first
    // fill, so a press at any point covers all of it.
    f.tools.strokes.replace_alpha = 1;
    f.button(BUTTON_LEFT, KEY_PRESSED, 0, 0);
    for (u32 p : f.snapshot()) ASSERT_EQ(p, colour);
    EXPECT_TRUE(f.canvas.flags & CANVAS_TRANSPARENT);  // shown over the checkerboard at once
}

// A plain breadth-first flood over the original pixels, the reference for
// the scanline fill.
static std::vector<u8> reference_region(const std::vector<u32> &p, i64 w, i64 h, i64 sx, i64 sy, u8 tol) {
    // Marks the pixels that belong to the region, one byte for each, and is returned as the
    // result.
    std::vector<u8> in(p.size(), 0);
    u32 seed = p[sy * w + sx];
    auto matches = [&](u32 q) {
        if (q == seed || ((seed >> 24) == 0 && (q >> 24) == 0)) return true;
        if (tol == 0) return false;
        for (int s = 0; s < 32; s += 8) {
            // The bytes are widened to int, so a - tol may fall below 0 and a + tol may pass 255
            // without wrapping, the same rule as the clamped bounds in the table above.
            int a = (seed >> s) & 0xFF, b = (q >> s) & 0xFF;
            if (b < a - tol || b > a + tol) return false;
        }
        return true;
    };
    std::deque<i64> queue = {sy * w + sx};
    // A pixel is marked when it is queued, not when it is taken out, so it enters the queue at
    // most once.
    in[sy * w + sx] = 1;
    while (!queue.empty()) {
        i64 i = queue.front();
        queue.pop_front();
        i64 x = i % w, y = i / w;
        const i64 next[4][2] = {{x - 1, y}, {x + 1, y}, {x, y - 1}, {x, y + 1}};
        for (const auto &n : next) {
            // Checked before the index is formed; otherwise x = -1 would land on the last pixel of
            // the row above.
            if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
            i64 j = n[1] * w + n[0];
            if (!in[j] && matches(p[j])) in[j] = 1, queue.push_back(j);
        }
    }
    return in;
}

TEST(FillTool, AgreesWithAPlainFloodOnRandomPictures) {
    // The fixed seed gives the same pictures on each run, so a failing round can be repeated.
    std::mt19937 random(7);
    for (int round = 0; round < 60; round++) {
        i64 w = 1 + random() % 40, h = 1 + random() % 40;
        OpsFixture f(w, h, WHITE);
        // Few colours, so regions are large and winding.
        const u32 colours[] = {WHITE, BLACK, 0xFF0A0A0A, 0x00000000};
        // Odd rounds draw from white and black only, even rounds from all four colours, including
        // the near black and the transparent one.
        for (i64 i = 0; i < w * h; i++) f.pixels()[i] = colours[random() % (round % 2 ? 2 : 4)];
        std::vector<u32> before = f.snapshot();
        i64 sx = random() % w, sy = random() % h;
        // Tolerance 12 joins black with 0xFF0A0A0A, which is 10 away in each colour channel. This
        // matters in the rounds that are both even and a multiple of three.
        u8 tol = round % 3 == 0 ? 12 : 0;
        f.tools.fill_tolerance = tol;
        f.colours.colour1 = Colour{1, 0, 0, 1};
        f.handler = fill_event;
        f.button(BUTTON_LEFT, KEY_PRESSED, sx, sy);
        // Computed from the earlier snapshot, since the canvas already holds the fill. Red is not
        // among the drawn colours, so a filled pixel cannot pass for an untouched one.
        std::vector<u8> want = reference_region(before, w, h, sx, sy, tol);
        for (i64 i = 0; i < w * h; i++) ASSERT_EQ(f.pixels()[i], want[i] ? RED : before[i]) << round << " at " << i;
    }
}

TEST(FillTool, RefusedWithoutMemoryLeavesCanvas) {
    OpsFixture f(8, 8, WHITE);
    std::vector<u32> before = f.snapshot();
    f.handler = fill_event;
    {
        // The inner block confines the limit to the press, so the checks after it run without the
        // limit.
        AllocationLimit none(0);
        f.button(BUTTON_LEFT, KEY_PRESSED, 2, 2);
    }
    EXPECT_EQ(f.snapshot(), before);
    EXPECT_TRUE(f.effects & PAINT_REFUSED);
    EXPECT_EQ(f.undo_records(), 0);
}
