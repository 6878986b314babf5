// The freehand outline painter on its own: one line whatever the clips of a
// repaint, and points held far off the canvas cost only what is on screen.
#include <vector>

#include "paint/canvas_view/canvas_view_fixture.h"

namespace {

constexpr u32 WHITE = 0xFFFFFFFF, BLACK = 0xFF000000;

std::vector<u32> surface_pixels(const CanvasViewFixture &f) {
    const Surface &s = f.surface.surface;
    return std::vector<u32>(s.pixels, s.pixels + s.width * s.height);
}

// A star that crosses itself and doubles back, drawn whole and then in the
// odd-sized pieces a repaint of several dirty rectangles makes.
TEST(FreehandOutline, PiecesOfARepaintDrawTheSameLine) {
    for (f32 zoom : {1.0f, 3.0f, 0.5f}) {
        SCOPED_TRACE(zoom);
        const std::vector<OutlinePoint> star = {{5, 5}, {60, 40}, {10, 45}, {55, 3}, {30, 60}, {5, 5}, {60, 40}};
        CanvasViewFixture whole(64, 64, 200, 200), pieces(64, 64, 200, 200);
        for (CanvasViewFixture *f : {&whole, &pieces}) {
            f->place(zoom, 3, 7);
            f->scene.outline = star.data();
            f->scene.outline_length = i64(star.size());
        }
        whole.draw();
        for (i64 y = 0; y < 200; y += 37)
            for (i64 x = 0; x < 200; x += 29) pieces.draw(Rect{x, y, 29, 37});
        EXPECT_EQ(surface_pixels(whole), surface_pixels(pieces));
        EXPECT_TRUE(pieces.surface.guards_intact());
        // Every point is on the line, the crossings included.
        for (const OutlinePoint &p : star) {
            const Rect r = canvas_rect_to_window(&whole.view, Rect{p.x, p.y, 1, 1});
            EXPECT_EQ(whole.at(r.x + r.w / 2, r.y + r.h / 2), BLACK) << p.x << ", " << p.y;
        }
    }
}

TEST(FreehandOutline, FarOffPointsDrawOnlyTheVisibleStretch) {
    CanvasViewFixture f(64, 64, 300, 100);
    f.place(8, 0, 0);
    const i32 far = 1 << 30;
    const std::vector<OutlinePoint> line = {{-far, 5}, {far, 5}, {far, far}};
    f.scene.outline = line.data();
    f.scene.outline_length = i64(line.size());
    f.draw();
    // The picture covers the node; the row through the middle of canvas row
    // 5's blocks is turned from one side to the other.
    for (i64 x = 0; x < 300; x++) ASSERT_EQ(f.at(x, 5 * 8 + 4), BLACK) << x;
    EXPECT_EQ(f.at(100, 5 * 8 + 3), WHITE);
    EXPECT_TRUE(f.surface.guards_intact());
}

}  // namespace
