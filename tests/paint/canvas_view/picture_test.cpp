// The picture at the current zoom: nearest neighbour above 1, block averages
// below, over the window-anchored checker when the canvas is transparent.
#include "canvas_view_fixture.h"

namespace {

struct Case {
    const char *name;
    i64 canvas_w, canvas_h, surface_w, surface_h;
    f32 zoom;
    i64 x, y;  // window position of canvas pixel (0, 0)
};

// Odd origins on both sides of the node, canvases larger and smaller than it,
// and views wide enough to need several passes of the row kernels.
const Case cases[] = {
    {"one", 23, 19, 64, 48, 1, 7, 5},
    {"one, larger than the node", 90, 70, 64, 48, 1, -13, -7},
    {"four, cut first block", 23, 19, 64, 48, 4, -3, 1},
    {"three", 23, 19, 64, 48, 3, 5, -2},
    {"two, several expand passes", 700, 3, 1300, 6, 2, -1, 0},
    {"quarter", 23, 19, 64, 48, 0.25f, 3, 7},
    {"quarter, larger than the node", 300, 260, 64, 48, 0.25f, -9, -11},
    {"third", 23, 19, 64, 48, 1.f / 3, 2, 1},
    {"half, several sum passes", 2600, 6, 1300, 4, 0.5f, -1, 1},
    {"sixteenth", 70, 40, 20, 10, 1.f / 16, 1, 2},
    // Odd and even divisors of the short vectors and past them, over whole and cut blocks.
    {"fifth", 403, 251, 64, 48, 1.f / 5, -7, 2},
    {"sixth", 403, 251, 64, 48, 1.f / 6, 3, -4},
    {"seventh", 403, 251, 64, 48, 1.f / 7, -1, -1},
    {"eighth", 403, 251, 64, 48, 1.f / 8, 2, 3},
    {"tenth", 803, 501, 64, 48, 1.f / 10, -9, 0},
    {"twelfth", 803, 501, 64, 48, 1.f / 12, 0, -5},
    {"sixteenth, whole blocks", 1603, 1001, 64, 48, 1.f / 16, -3, -3},
    {"ninth", 603, 401, 64, 48, 1.f / 9, 1, -2},
    {"eleventh", 803, 501, 64, 48, 1.f / 11, -4, 3},
    {"fifteenth", 1003, 601, 64, 48, 1.f / 15, 2, 0},
    {"seventeenth", 1203, 701, 64, 48, 1.f / 17, -1, 1},
    {"twenty-fourth", 1603, 1001, 64, 48, 1.f / 24, 0, -2},
    {"divisor beyond the lanes", 620, 300, 8, 4, 1.f / 300, 1, 1},
};

}  // namespace

TEST(Picture, MatchesTheSamplingRuleAtEveryScale) {
    // Checker cells of 5 fit many to a pass of the row kernels, cells of 300 do not.
    struct Look {
        bool transparent;
        i64 cell;
    };
    for (const Case &c : cases)
        for (Look look : {Look{false, 5}, Look{true, 5}, Look{true, 300}}) {
            SCOPED_TRACE(testing::Message() << c.name << (look.transparent ? ", transparent" : ", opaque")
                                            << ", cell " << look.cell);
            CanvasViewFixture f(c.canvas_w, c.canvas_h, c.surface_w, c.surface_h);
            fill_mixed(f, 7);
            f.scene.transparent = look.transparent;
            f.scene.checker_cell = look.cell;
            f.place(c.zoom, c.x, c.y);
            f.draw();
            EXPECT_EQ(picture_mismatches(f), 0);
            EXPECT_TRUE(f.surface.guards_intact());
        }
}

TEST(Picture, TransparentSamplesLowerTheAlphaWithoutDarkening) {
    CanvasViewFixture f(4, 4, 8, 8);
    for (i64 i = 0; i < 16; i++) f.pixels[size_t(i)] = i % 2 ? 0xFFFF0000 : 0x00000000;
    f.place(0.25f, 0, 0);
    f.scene.transparent = true;
    f.draw();
    // Red at alpha 127 over the dark checker cell at (0, 0).
    EXPECT_EQ(f.at(0, 0), 0xFFEE6F6Fu);
    EXPECT_EQ(f.at(0, 0), blend_pixel(0xFFDDDDDD, 0x7FFF0000));
}

TEST(Picture, OpaqueCanvasNeverShowsTheChecker) {
    // Without the transparency flag the average is stored, alpha and all.
    CanvasViewFixture f(4, 4, 8, 8);
    for (i64 i = 0; i < 16; i++) f.pixels[size_t(i)] = i % 2 ? 0xFFFFFFFF : 0x00000000;
    f.place(0.25f, 0, 0);
    f.draw();
    EXPECT_EQ(f.at(0, 0), 0x7F7F7F7Fu);
    f.place(1, 0, 0);  // and at zoom 1 a transparent pixel is stored as it is
    f.draw();
    EXPECT_EQ(f.at(0, 0), 0x00000000u);
    EXPECT_EQ(f.at(1, 0), 0xFFFFFFFFu);
}

TEST(Picture, CheckerStaysWithTheWindowWhenThePictureMoves) {
    for (f32 zoom : {1.f, 3.f, 0.5f})
        for (i64 x : {4, 5}) {
            CanvasViewFixture f(16, 16, 40, 40);
            for (u32 &p : f.pixels) p = 0x00FF00FF;  // fully transparent everywhere
            f.scene.transparent = true;
            f.place(zoom, x, 3);
            f.draw();
            Rect p = clip_to_surface(f.surface.get(), f.scene.node, f.picture());
            ASSERT_GT(p.w, 0);
            for (i64 y = p.y; y < p.y + p.h; y++)
                for (i64 X = p.x; X < p.x + p.w; X++) ASSERT_EQ(f.at(X, y), checker_at(X, y, 5)) << X << "," << y;
        }
}
