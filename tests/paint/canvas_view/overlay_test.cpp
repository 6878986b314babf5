// Over the picture: the selection (tint, floating picture, outline) and the
// tool's pointer preview, with the area the next repaint must erase.
#include <set>
#include <utility>

#include "canvas_view_fixture.h"
#include "paint/tool_state.h"

namespace {

// Paints small canvases with a selection, a floating picture or a tool preview set, and compares
// single window pixels with values worked out in the test. A fixture's canvas starts opaque white,
// so in most tests a black pixel is an outline and a white one is untouched canvas; the floating
// test uses noise and a second fixture instead. Drawing also fills the fixture's preview
// rectangle, in window coordinates, which the tool tests check as the area to erase. That
// rectangle lives as long as the fixture, so it carries over from one draw to the next.
constexpr u32 WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;


}  // namespace

// The outline follows the mask, not the rectangle: dashes of two colours
// along the boundary of the selected pixels, moved on by the phase.
TEST(Selection, MarchingAntsFollowTheMaskBoundary) {
    const u32 TINT = 0x3C3C8CFF;
    for (u32 phase : {0u, 1u, 5u}) {
        SCOPED_TRACE(phase);
        CanvasViewFixture f(20, 10, 40, 30);
        f.place(1, 5, 5);
        f.scene.selection = Rect{2, 2, 10, 5};
        f.scene.selection_tint = TINT;
        f.overlay.ants_phase = phase;
        for (i64 y = 2; y < 7; y++)
            for (i64 x = 2; x < 7; x++) f.mask[size_t(y * 20 + x)] = 1;  // the left half of the rectangle
        // The mask covers the whole canvas, 20 entries to a row, and is not relative to the
        // selection rectangle: this is canvas pixel (4, 3).
        f.mask[3 * 20 + 4] = 0;   // a hole: its rim is boundary too
        f.mask[8 * 20 + 15] = 1;  // outside the rectangle: left over, selects nothing
        f.draw();
        std::set<u32> seen;
        for (i64 y = 0; y < 10; y++)
            for (i64 x = 0; x < 20; x++) {
                const bool in = x >= 2 && x < 7 && y >= 2 && y < 7 && !(x == 4 && y == 3);
                // Only neighbours across a side make a pixel rim. (3, 4) touches the hole at a
                // corner and keeps the tint, while (4, 2) above the hole is already rim through y
                // == 2.
                const bool rim = x == 2 || x == 6 || y == 2 || y == 6 || (y == 3 && (x == 3 || x == 5)) || (x == 4 && y == 4);
                const u32 got = f.at(5 + x, 5 + y);
                if (!in) {
                    EXPECT_EQ(got, WHITE) << x << "," << y;
                } else if (rim) {
                    // Dashes are four pixels long and run on window coordinates plus phase. Canvas
                    // pixel (2, 2) is window (7, 7): phase 0 gives 14 / 4 = 3, odd, so white;
                    // phase 5 gives 19 / 4 = 4, even, so black.
                    const u32 want = ((5 + x + 5 + y + i64(phase)) / 4) & 1 ? WHITE : BLACK;
                    EXPECT_EQ(got, want) << x << "," << y;
                    seen.insert(got);
                } else {
                    EXPECT_EQ(got, blend_pixel(WHITE, TINT)) << x << "," << y;
                }
            }
        EXPECT_EQ(seen.size(), 2u);  // both colours of the dashes show
    }
}

TEST(Selection, WithoutTintOnlyTheOutlineShowsAndBelowZoomOneBlocksCount) {
    CanvasViewFixture f(16, 8, 30, 20);
    f.place(0.25f, 3, 3);
    f.scene.selection = Rect{5, 1, 6, 3};
    // At zoom 0.25 a window pixel stands for a 4 x 4 block, so canvas pixel (5, 1) falls in block
    // (5 / 4, 1 / 4) = (1, 0), drawn at window (4, 3).
    f.mask[1 * 16 + 5] = 1;
    f.draw();
    // Block (1, 0) holds the one selected pixel: it is all boundary.
    EXPECT_EQ(f.at(3 + 1, 3), ((3 + 1 + 3) / 4) & 1 ? WHITE : BLACK);
    EXPECT_EQ(f.at(3 + 2, 3), WHITE);      // block (2, 0) holds none
    EXPECT_EQ(f.at(3 + 1, 3 + 1), WHITE);  // nor does block (1, 1)
}

// The floating picture over whatever the view drew first, at zoom above, at
// and below 1; below 1 by the block rule, blocks cut by its edge averaging
// what is there.
TEST(Floating, DrawnAtEveryZoom) {
    const i64 fw = 7, fh = 6;
    std::vector<u32> pixels(size_t(fw * fh));
    for (size_t i = 0; i < pixels.size(); i++) {
        u32 p = noise_pixel(i64(i), 11), kind = (p >> 5) & 3;
        pixels[i] = kind == 0 ? p & 0x00FFFFFF : kind == 1 ? p | 0xFF000000 : p;
    }
    Image floating{fw, fh, (u8 *)pixels.data(), u64(fw * fh * 4), 3, {}};
    for (f32 zoom : {1.f, 4.f, 0.25f, 0.5f}) {
        SCOPED_TRACE(zoom);
        // Both fixtures get the same noise and placement, but only f gets the floating picture, so
        // base supplies the colour that lies under it at each pixel.
        CanvasViewFixture base(24, 20, 60, 50), f(24, 20, 60, 50);
        const i64 m = zoom > 1 ? i64(zoom) : 1, d = zoom < 1 ? i64(1 / zoom) : 1;
        for (CanvasViewFixture *g : {&base, &f}) {
            fill_mixed(*g, 5);
            g->scene.transparent = true;
            g->place(zoom, 4, 3);
        }
        base.draw();
        f.scene.selection = Rect{3, 2, fw, fh};
        f.overlay.floating = &floating;
        f.draw();
        const Rect r = canvas_rect_to_window(&f.view, f.scene.selection);
        // Rounded up, so a block that is only partly filled still takes a window pixel: at zoom
        // 0.5 the 7 x 6 picture is (7 + 1) / 2 = 4 wide and (6 + 1) / 2 = 3 high.
        const i64 w = (fw * m + d - 1) / d, h = (fh * m + d - 1) / d;
        // Inside the outline every pixel is the floating picture over the canvas.
        for (i64 y = r.y + 1; y < r.y + h - 1; y++)
            for (i64 x = r.x + 1; x < r.x + w - 1; x++) {
                // From window offset to source pixel, or to the first pixel of a block: offset 5
                // at zoom 4 is column 5 * 1 / 4 = 1, offset 1 at zoom 0.5 is column 1 * 2 / 1 = 2.
                const i64 c0 = (x - r.x) * d / m, r0 = (y - r.y) * d / m;
                const i64 cols = d > 1 ? std::min(d, fw - c0) : 1, rows = d > 1 ? std::min(d, fh - r0) : 1;
                u64 s[4] = {0, 0, 0, 0}, n = 0;
                for (i64 j = 0; j < rows; j++)
                    for (i64 i = 0; i < cols; i++) {
                        u32 p = pixels[size_t((r0 + j) * fw + c0 + i)];
                        if ((p >> 24) == 0) continue;
                        n++;
                        for (int c = 0; c < 4; c++) s[c] += (p >> (8 * c)) & 0xFF;
                    }
                // Colour is averaged over the n pixels that are not fully transparent, alpha over
                // the whole area: one opaque pixel in a block of four keeps its colour and gets
                // alpha 255 / 4 = 63. At zoom 1 and above the area is 1 and the formula gives back
                // the pixel itself.
                const u64 area = u64(cols * rows);
                u32 want = base.at(x, y);
                if (n) want = blend_pixel(want, u32(s[0] / n | (s[1] / n) << 8 | (s[2] / n) << 16 | (s[3] / area) << 24));
                ASSERT_EQ(f.at(x, y), want) << x << "," << y;
            }
        EXPECT_TRUE(f.surface.guards_intact());
    }
}

TEST(ToolPreview, SquareIsOutlinedAtTheZoomAndRemembered) {
    CanvasViewFixture f(20, 20, 100, 100);
    f.place(4, 1, 1);
    f.scene.tool = TOOL_BRUSH;
    // In window pixels the square starts at 1 + 2 * 4 = 9 and 1 + 3 * 4 = 13 and is 3 * 4 = 12
    // wide, so its last column is 20 and its last row 24. (10, 14) is just inside the one-pixel
    // line, (21, 13) just outside it.
    f.overlay.tool_preview = Rect{2, 3, 3, 3};
    f.draw();
    EXPECT_EQ(f.at(9, 13), BLACK);
    EXPECT_EQ(f.at(20, 24), BLACK);
    EXPECT_EQ(f.at(20, 18), BLACK);
    EXPECT_EQ(f.at(10, 14), WHITE);
    EXPECT_EQ(f.at(21, 13), WHITE);
    EXPECT_EQ(f.preview.x, 9);
    EXPECT_EQ(f.preview.y, 13);
    EXPECT_EQ(f.preview.w, 12);
    EXPECT_EQ(f.preview.h, 12);
}

TEST(ToolPreview, EachToolItsOwnShape) {
    struct Case {
        u8 tool;
        bool outlined, remembered;
    };
    const Case cases[] = {
        {TOOL_ERASER, true, true},       {TOOL_FILL, true, true},   {TOOL_SELECT_FILL, true, true},
        {TOOL_COLOR_PICKER, true, true}, {TOOL_SELECT_RECT, true, false},
        {TOOL_PAN, false, false},        {TOOL_GRADIENT, false, false}, {0, false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.tool));
        CanvasViewFixture f(20, 20, 40, 40);
        f.place(1, 0, 0);
        f.scene.tool = c.tool;
        // One canvas pixel at zoom 1 is one window pixel, so the outline is the whole shape and
        // (4, 4) alone tells whether it was drawn.
        f.overlay.tool_preview = Rect{4, 4, 1, 1};
        f.draw();
        EXPECT_EQ(f.at(4, 4), c.outlined ? BLACK : WHITE);
        EXPECT_EQ(f.preview.w, c.remembered ? 1 : 0);
    }
}

TEST(ToolPreview, SelectRectDragReplacesTheSquare) {
    CanvasViewFixture f(20, 20, 40, 40);
    f.place(1, 0, 0);
    f.scene.tool = TOOL_SELECT_RECT;
    f.overlay.tool_preview = Rect{15, 15, 1, 1};
    // Covers columns 2 to 6 and rows 3 to 6, so the two black pixels are opposite corners. (15,
    // 15) would turn black if the square were still drawn.
    f.overlay.drag_rect = Rect{2, 3, 5, 4};
    f.draw();
    EXPECT_EQ(f.at(2, 3), BLACK);
    EXPECT_EQ(f.at(6, 6), BLACK);
    EXPECT_EQ(f.at(4, 4), WHITE);
    EXPECT_EQ(f.at(15, 15), WHITE);
}

TEST(ToolPreview, AirBrushCircleTurnsEveryPointOnce) {
    for (i64 size : {1, 2, 9, 10, 17}) {
        SCOPED_TRACE(size);
        CanvasViewFixture f(40, 40, 40, 40);
        f.place(1, 0, 0);
        f.scene.tool = TOOL_AIR_BRUSH;
        f.overlay.tool_preview = Rect{5, 6, size, size};
        f.draw();
        // The midpoint walk's points and their mirrors, as a set.
        const i64 cx = 5 + size / 2, cy = 6 + size / 2, rad = size / 2;
        // Mirrored points coincide on the axes and diagonals; a set keeps each once, since the
        // pixel must end up black however many mirrors land on it.
        std::set<std::pair<i64, i64>> points;
        auto add = [&](i64 x, i64 y) {
            for (i64 sx : {-1, 1})
                for (i64 sy : {-1, 1}) {
                    points.insert({cx + sx * x, cy + sy * y});
                    points.insert({cx + sx * y, cy + sy * x});
                }
        };
        i64 x = 0, y = rad, e = 3 - 2 * rad;
        add(x, y);
        while (y >= x) {
            x++;
            if (e >= 1) {
                // Uses y before it is lowered. For size 9 the radius is 4 and the walk adds (0,
                // 4), (1, 4), (2, 3) and (3, 2), with e going -5, 5, 11, 25.
                e += 4 * x - 4 * y + 14;
                y--;
            } else {
                e += 4 * x + 6;
            }
            add(x, y);
        }
        for (i64 py = 0; py < 40; py++)
            for (i64 px = 0; px < 40; px++)
                ASSERT_EQ(f.at(px, py), points.count({px, py}) ? BLACK : WHITE) << px << "," << py;
        EXPECT_EQ(f.preview.x, 5);
        EXPECT_EQ(f.preview.y, 6);
        // An even size reaches one pixel further than its own width: for 10 the centre is 5 + 5 =
        // 10 and the radius 5, so the circle runs from column 5 to 15, which is 11 columns.
        EXPECT_EQ(f.preview.w, size + 1);
    }
}

TEST(ToolPreview, SeveralClipsOfOneRepaintAllLeaveTheirPart) {
    CanvasViewFixture f(30, 30, 40, 40);
    f.place(1, 0, 0);
    f.scene.tool = TOOL_BRUSH;
    f.overlay.tool_preview = Rect{5, 5, 10, 10};
    // The clips meet at x = 10, through the middle of an outline that spans 5 to 14. After both
    // draws the remembered area must be the full 10 columns, not the 5 of either clip.
    f.draw(Rect{0, 0, 10, 40});
    f.draw(Rect{10, 0, 30, 40});
    EXPECT_EQ(f.preview.x, 5);
    EXPECT_EQ(f.preview.y, 5);
    EXPECT_EQ(f.preview.w, 10);
    EXPECT_EQ(f.preview.h, 10);
}
