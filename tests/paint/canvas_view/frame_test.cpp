// What surrounds the picture (backdrop, shadow, ring, handles, pending
// resize) and the clip every layer keeps to.
#include "canvas_view_fixture.h"
#include "paint/tool_state.h"

namespace {

constexpr u32 FLAT = 0xFF8090A0;  // one backdrop colour, so blends are easy to predict

u32 blend_all(u32 under, std::initializer_list<u32> layers) {
    for (u32 c : layers) under = blend_pixel(under, c);
    return under;
}

}  // namespace

TEST(Backdrop, GradientFollowsTheNodesRowsWhateverTheClip) {
    CanvasViewFixture f(10, 10, 90, 80);
    f.scene.node = Rect{0, 0, 90, 80};
    f.place(1, 40, 35);
    f.draw();
    EXPECT_EQ(f.at(0, 0), f.scene.backdrop_top);
    EXPECT_EQ(f.at(89, 79), f.scene.backdrop_bottom);
    // Far from the picture every row is one colour, and a clip of the lower
    // rows gets the same colours as the whole node.
    CanvasViewFixture g(10, 10, 90, 80);
    g.place(1, 40, 35);
    g.draw(Rect{0, 60, 90, 20});
    for (i64 y = 60; y < 80; y++)
        for (i64 x = 0; x < 90; x += 89) ASSERT_EQ(g.at(x, y), f.at(0, y)) << x << "," << y;
    EXPECT_EQ(g.at(0, 59), CanvasViewFixture::SENTINEL);
}

TEST(Backdrop, ColourAlphaIsStoredNotBlended) {
    CanvasViewFixture f(4, 4, 30, 30);
    f.scene.backdrop_top = f.scene.backdrop_bottom = 0x40102030;
    f.place(1, 13, 13);
    f.draw();
    EXPECT_EQ(f.at(0, 0), 0x40102030u);
}

TEST(Shadow, ReachesTwelveSidewaysEightUpAndSixteenDown) {
    CanvasViewFixture f(60, 60, 120, 120);
    f.scene.backdrop_top = f.scene.backdrop_bottom = FLAT;
    f.place(1, 30, 30);
    f.draw();
    // The ramps end at alpha 0 on the outermost row or column, so the last
    // shaded pixel is one further in: 7 rows above, 15 below, 11 sideways.
    const i64 mid = 60;  // a column and a row through the middle of the picture
    EXPECT_NE(f.at(mid, 30 - 7), FLAT);
    EXPECT_EQ(f.at(mid, 30 - 8), FLAT);
    EXPECT_NE(f.at(mid, 90 + 14), FLAT);
    EXPECT_EQ(f.at(mid, 90 + 15), FLAT);
    EXPECT_NE(f.at(30 - 11, mid), FLAT);
    EXPECT_EQ(f.at(30 - 12, mid), FLAT);
    EXPECT_NE(f.at(90 + 10, mid), FLAT);
    EXPECT_EQ(f.at(90 + 11, mid), FLAT);
    // Exact values: the left band at the ring column (alpha 34 x 11 / 23 = 16),
    // a corner disc pixel at distances 13, 17 (alpha 3), each under the ring.
    EXPECT_EQ(f.at(29, mid), blend_all(FLAT, {16u << 24, 0x0A000000}));
    EXPECT_EQ(f.at(29, 29), blend_all(FLAT, {3u << 24, 0x0A000000}));
    // The picture itself is never shaded.
    EXPECT_EQ(f.at(30, 30), 0xFFFFFFFFu);
    EXPECT_EQ(f.at(89, 89), 0xFFFFFFFFu);
}

TEST(Clip, OnlyTheDirtyPartIsDrawnAndItMatchesAFullPaint) {
    // Everything on at once: transparency, a selection, a pointer preview and
    // a pending resize, so every layer is held to the clip.
    auto setup = [](CanvasViewFixture &f) {
        fill_mixed(f, 3);
        f.scene.transparent = true;
        f.place(0.5f, 11, 9);
        f.scene.selection = Rect{4, 4, 20, 12};
        for (i64 y = 4; y < 16; y++)
            for (i64 x = 4; x < 24; x += 2) f.mask[size_t(y * 40 + x)] = 1;
        f.scene.tool = TOOL_BRUSH;
        f.overlay.tool_preview = Rect{10, 2, 9, 9};
        f.view.grab_target = HANDLE_RIGHT;
        f.overlay.margins[SIDE_RIGHT] = 6;
    };
    CanvasViewFixture full(40, 30, 64, 48), part(40, 30, 64, 48);
    setup(full);
    setup(part);
    full.draw();
    const Rect clip{9, 7, 17, 13};  // across the picture's corner, the ring and the shadow
    part.draw(clip);
    for (i64 y = 0; y < 48; y++)
        for (i64 x = 0; x < 64; x++) {
            bool in = x >= clip.x && y >= clip.y && x < clip.x + clip.w && y < clip.y + clip.h;
            ASSERT_EQ(part.at(x, y), in ? full.at(x, y) : CanvasViewFixture::SENTINEL) << x << "," << y;
        }
    EXPECT_TRUE(part.surface.guards_intact());
}

TEST(Clip, NothingOutsideTheNode) {
    CanvasViewFixture f(40, 40, 64, 48);
    f.scene.node = Rect{10, 8, 30, 20};
    f.place(1, 0, 0);  // the picture and its shadow reach past the node
    f.draw();
    for (i64 y = 0; y < 48; y++)
        for (i64 x = 0; x < 64; x++) {
            const bool outside = x < 10 || y < 8 || x >= 40 || y >= 28;
            ASSERT_TRUE(!outside || f.at(x, y) == CanvasViewFixture::SENTINEL) << x << "," << y;
        }
    EXPECT_EQ(f.at(10, 8), 0xFFFFFFFFu);
}

TEST(Handles, DrawnInsetOnlyWithoutASelection) {
    CanvasViewFixture f(10, 10, 80, 80);
    f.scene.backdrop_top = f.scene.backdrop_bottom = FLAT;
    f.place(1, 40, 40);
    *canvas_handle(&f.view, HANDLE_LEFT) = CanvasHandle{1, 2, 2, 14, 14};
    *canvas_handle(&f.view, HANDLE_TOP) = CanvasHandle{0, 20, 2, 14, 14};  // hidden
    f.draw();
    EXPECT_EQ(f.at(5, 5), FLAT);  // the inset of 4
    EXPECT_EQ(f.at(6, 6), blend_all(FLAT, {0x96FFFFFF, 0xC8000000}));
    EXPECT_EQ(f.at(8, 8), blend_all(FLAT, {0x96FFFFFF}));
    EXPECT_EQ(f.at(12, 12), FLAT);
    EXPECT_EQ(f.at(26, 8), FLAT);

    f.scene.selection = Rect{1, 1, 2, 2};
    f.draw();
    EXPECT_EQ(f.at(8, 8), FLAT);
}

TEST(PendingResize, RingsShowTheNewSizeAndAreRemembered) {
    CanvasViewFixture f(10, 10, 80, 60);
    f.scene.backdrop_top = f.scene.backdrop_bottom = FLAT;
    f.place(2, 20, 20);  // P = {20, 20, 20, 20}
    f.draw();
    EXPECT_EQ(f.preview.w, 0);  // no handle held: nothing drawn or remembered

    f.view.grab_target = HANDLE_RIGHT;
    f.overlay.margins[SIDE_RIGHT] = 3;  // 6 window pixels at zoom 2
    f.draw();
    // {20, 20, 26, 20}: the dark ring's right column is x = 46, the light one x = 47,
    // both over the same shadow as without the drag.
    CanvasViewFixture g(10, 10, 80, 60);
    g.scene.backdrop_top = g.scene.backdrop_bottom = FLAT;
    g.place(2, 20, 20);
    g.draw();
    EXPECT_EQ(f.at(46, 30), blend_pixel(g.at(46, 30), 0x64000000));
    EXPECT_EQ(f.at(47, 30), blend_pixel(g.at(47, 30), 0x64FFFFFF));
    EXPECT_EQ(f.at(48, 30), g.at(48, 30));
    EXPECT_EQ(f.at(45, 30), g.at(45, 30));
    // Both rings, the light one included, are erased by the next repaint.
    EXPECT_EQ(f.preview.x, 18);
    EXPECT_EQ(f.preview.y, 18);
    EXPECT_EQ(f.preview.w, 30);
    EXPECT_EQ(f.preview.h, 24);
}
