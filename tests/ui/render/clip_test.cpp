// Every primitive, for shapes partly or wholly outside the clip or the
// surface (or absurdly large), writes only inside clip ∩ surface.
#include "render_fixture.h"

#include <climits>

namespace {

constexpr u32 BG = 0xFF000000;

// 4 x 4 image with every alpha class, so each blit path is taken.
u32 image_pixels[16] = {
    0xFFFF0000, 0x80FF0000, 0x00FF0000, 0xFFFF0000, 0xFF00FF00, 0x8000FF00, 0xFF00FF00, 0x0000FF00,
    0xFF0000FF, 0xFF0000FF, 0x800000FF, 0xFF0000FF, 0xFFFFFFFF, 0x00FFFFFF, 0xFFFFFFFF, 0x80FFFFFF,
};
// Each call wraps the same pixels and changes the flags alone, which pick the blit path: 0 copies,
// 1 copies or skips by alpha, 3 blends.
Image image_with(u8 flags) { return Image{4, 4, (u8 *)image_pixels, 64, flags, {}}; }

// One signature lets a single table drive every primitive; the lambdas capture nothing, so they
// convert to plain function pointers. The blits take only r.x and r.y from the shape, their size
// coming from the source rect.
typedef void (*Draw)(Surface *s, Rect clip, Rect r);
struct Operation { const char *name; Draw draw; };

const Operation operations[] = {
    {"fill opaque", [](Surface *s, Rect c, Rect r) { fill_rect(s, c, r, 0xFFFFFFFF); }},
    {"fill blended", [](Surface *s, Rect c, Rect r) { fill_rect(s, c, r, 0x80FFFFFF); }},
    {"outline", [](Surface *s, Rect c, Rect r) { draw_outline(s, c, r, 0xFFFFFFFF); }},
    {"border 2", [](Surface *s, Rect c, Rect r) { draw_border(s, c, r, 2, 0x80FFFFFF); }},
    {"ring", [](Surface *s, Rect c, Rect r) { draw_border(s, c, r, -1, 0xFFFFFFFF); }},
    {"checker", [](Surface *s, Rect c, Rect r) { fill_checker(s, c, r, 2); }},
    {"vertical", [](Surface *s, Rect c, Rect r) { fill_vertical_gradient(s, c, r, 0, 7, 0x80FF0000, 0xFF00FF00); }},
    {"horizontal", [](Surface *s, Rect c, Rect r) { fill_horizontal_gradient(s, c, r, 9, 1, 0x80FF0000, 0xFF00FF00); }},
    {"horizontal opaque", [](Surface *s, Rect c, Rect r) { fill_horizontal_gradient_opaque(s, c, r, 1, 9, 0, 0xFF00FF00); }},
    {"blit opaque", [](Surface *s, Rect c, Rect r) { Image i = image_with(0); blit_image(s, c, &i, Rect{-1, -1, 9, 9}, r.x, r.y); }},
    {"blit masked", [](Surface *s, Rect c, Rect r) { Image i = image_with(1); blit_image(s, c, &i, Rect{0, 0, 4, 4}, r.x, r.y); }},
    {"blit blended", [](Surface *s, Rect c, Rect r) { Image i = image_with(3); blit_image(s, c, &i, Rect{1, 1, 3, 3}, r.x, r.y); }},
    {"blit faded", [](Surface *s, Rect c, Rect r) { Image i = image_with(0); blit_image_faded(s, c, &i, Rect{0, 0, 4, 4}, r.x, r.y, 0.5f); }},
    {"box", [](Surface *s, Rect c, Rect r) { draw_box(s, c, &box_styles[BOX_BUTTON], r, false, true); }},
    {"thick box", [](Surface *s, Rect c, Rect r) { draw_box(s, c, &box_styles[BOX_WARNING], r, true, false); }},
};

// The huge entries probe the edge arithmetic: for {5, 2, INT64_MAX, 2} the far edge 5 + INT64_MAX
// does not fit in an i64. {4, 4, -2, 3} has a negative width and {0, 0, 0, 0} is empty.
const Rect shapes[] = {
    {-3, -3, 6, 6},   {7, 5, 10, 10},  {-50, 2, 60, 3},  {20, 20, 3, 3},   {3, -9, 2, 40},
    {2, 1, 5, 5},     {0, 0, 0, 0},    {4, 4, -2, 3},    {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX},
    {INT64_MAX - 2, 0, INT64_MAX, 3},  {0, 0, INT64_MAX, INT64_MAX},  {5, 2, INT64_MAX, 2},
    {-5, -1, INT64_MAX, INT64_MAX},
};

const Rect clips[] = {
    {2, 1, 5, 5},
    {-100, -100, 1000, 1000},                       // larger than the surface
    {INT64_MIN, INT64_MIN, INT64_MAX, INT64_MAX},   // far edge at -1: nothing visible
    {6, 3, INT64_MAX, INT64_MAX},
};

// Treats the pixel as a 1 x 1 rect, so the clipping check is only as strict as rects_meet.
bool inside(Rect clip, i64 x, i64 y) {
    Rect one = {x, y, 1, 1};
    return rects_meet(one, clip);
}

TEST(Clipping, NothingIsWrittenOutsideClipAndSurface) {
    install_default_box_styles();
    for (const Operation &op : operations) {
        for (const Rect &clip : clips) {
            for (const Rect &r : shapes) {
                // A fresh surface per combination ties a stray pixel to the operation, clip and
                // shape named in the message.
                TestSurface s(10, 8, BG);
                op.draw(s.get(), clip, r);
                // The guards catch writes before the first or past the last pixel; the loop below
                // catches those that land on the surface but outside the clip.
                ASSERT_TRUE(s.guards_intact()) << op.name;
                for (i64 y = 0; y < 8; y++)
                    for (i64 x = 0; x < 10; x++)
                        if (!inside(clip, x, y)) {
                            ASSERT_EQ(s.at(x, y), BG) << op.name << " at " << x << "," << y
                                                      << " shape " << r.x << "," << r.y << " "
                                                      << r.w << "x" << r.h;
                        }
            }
        }
    }
}

// A shape drawn through two clips that split it equals the shape drawn whole
// (the checker excepted: its phase follows the clip).
TEST(Clipping, PiecesJoinSeamlessly) {
    install_default_box_styles();
    for (const Operation &op : operations) {
        if (std::string(op.name) == "checker") continue;
        TestSurface whole(10, 8, BG), pieces(10, 8, BG);
        // The one-pixel margin leaves room for the ring of thickness -1, which then runs exactly
        // along the surface edge.
        Rect r = {1, 1, 8, 6};
        op.draw(whole.get(), whole.all(), r);
        // The three clips cover each of the 80 pixels once: rows 0 to 2, then columns 0 to 3 and 4
        // to 9 of rows 3 to 7. An overlap would blend the translucent operations twice, and a gap
        // would leave background.
        op.draw(pieces.get(), Rect{0, 0, 10, 3}, r);
        op.draw(pieces.get(), Rect{0, 3, 4, 5}, r);
        op.draw(pieces.get(), Rect{4, 3, 6, 5}, r);
        EXPECT_EQ(pieces.storage, whole.storage) << op.name;
    }
}

}  // namespace
