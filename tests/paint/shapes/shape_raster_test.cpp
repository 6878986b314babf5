// The shape rasterisers: extents, symmetry, the one-pixel cases, outlines
// against fills, anti-aliased against hard edges, and SHIFT's constraint.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "paint/shape_raster.h"
#include "paint/stroke.h"

namespace {

// Coverage bytes are stored row by row for the box. Reading outside the box gives 0 rather than
// running off the vector, so tests can probe any coordinate.
struct Raster {
    Rect box;
    std::vector<u8> cover;
    u8 at(i64 x, i64 y) const {
        return rect_contains(box, x, y) ? cover[size_t((y - box.y) * box.w + (x - box.x))] : u8(0);
    }
};

// A margin around the bounds, so coverage outside them would show.
Raster raster(const ShapeSpec &s) {
    const Rect b = shape_bounds(&s);
    // Three extra pixels on every side: bounds of 10,5 21x16 become a box of 7,2 27x22, so an
    // overhang of up to three pixels shows up in the extent.
    Raster r{Rect{b.x - 3, b.y - 3, b.w + 6, b.h + 6}, {}};
    r.cover.resize(size_t(r.box.w * r.box.h));
    shape_coverage(&s, r.box, r.cover.data());
    return r;
}

// Any non-zero coverage counts, however faint. The limits start inverted, so a raster with nothing
// covered leaves x0 above x1 and yields the empty rectangle. The limits are inclusive, hence the +
// 1 in the sizes.
Rect extent(const Raster &r) {
    i64 x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (i64 y = r.box.y; y < r.box.y + r.box.h; y++)
        for (i64 x = r.box.x; x < r.box.x + r.box.w; x++)
            if (r.at(x, y)) x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
    return x0 > x1 ? Rect{0, 0, 0, 0} : Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Compared as text, so a failure prints something like "10,5 21x16".
std::string str(Rect r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Indexed by the spec's kind, so the order has to follow the SHAPE_ values.
const char *const KINDS[] = {"line", "rectangle", "ellipse"};

}  // namespace

TEST(ShapeRaster, ExtentsOfEveryKind) {
    struct Case {
        ShapeSpec spec;
        Rect want;
    };
    // Both end points are part of the shape: 10 to 30 is 21 pixels wide. An outline's size grows
    // inwards for rectangles and ellipses, leaving the extent alone, but widens a line: 4 to 40 is
    // 37 pixels, and size 5 adds 2 at each end for 41.
    const Case cases[] = {
        {{30, 20, 10, 5, SHAPE_RECTANGLE, false, false, 3}, {10, 5, 21, 16}},  // corners in either order
        {{10, 5, 30, 20, SHAPE_RECTANGLE, true, true, 1}, {10, 5, 21, 16}},
        {{10, 5, 30, 20, SHAPE_ELLIPSE, true, false, 1}, {10, 5, 21, 16}},
        {{30, 5, 10, 20, SHAPE_ELLIPSE, false, true, 4}, {10, 5, 21, 16}},
        {{10, 5, 30, 20, SHAPE_ELLIPSE, false, false, 1}, {10, 5, 21, 16}},
        {{4, 9, 40, 9, SHAPE_LINE, false, true, 1}, {4, 9, 37, 1}},
        {{4, 9, 40, 9, SHAPE_LINE, false, false, 5}, {2, 7, 41, 5}},  // round caps half the width out
        {{7, 7, 7, 7, SHAPE_RECTANGLE, true, false, 1}, {7, 7, 1, 1}},  // one pixel
        {{7, 7, 7, 7, SHAPE_ELLIPSE, false, false, 1}, {7, 7, 1, 1}},
        {{7, 7, 7, 7, SHAPE_LINE, false, false, 1}, {7, 7, 1, 1}},
        {{7, 7, 7, 7, SHAPE_LINE, false, true, 1}, {7, 7, 1, 1}},
        {{7, 2, 7, 12, SHAPE_ELLIPSE, false, true, 1}, {7, 2, 1, 11}},  // one pixel wide
        {{2, 7, 12, 8, SHAPE_ELLIPSE, true, false, 1}, {2, 7, 11, 2}},  // its ends only partly covered
        {{2, 7, 12, 9, SHAPE_ELLIPSE, true, true, 1}, {2, 7, 11, 3}},
    };
    for (const Case &c : cases) {
        const Raster r = raster(c.spec);
        EXPECT_EQ(str(extent(r)), str(c.want)) << KINDS[c.spec.kind] << (c.spec.filled ? " filled" : "")
                                               << (c.spec.hard_edges ? " hard" : "") << " size " << c.spec.size;
    }
}

TEST(ShapeRaster, RectanglesAndEllipsesAreMirrorSymmetric) {
    for (u8 kind : {SHAPE_RECTANGLE, SHAPE_ELLIPSE})
        for (bool filled : {false, true})
            for (bool hard : {false, true})
                for (i64 w : {1, 2, 9, 24})
                    for (i64 h : {1, 5, 16}) {
                        // Ends are inclusive, so a width of 1 puts both corners on the same
                        // column. The outline size of 3 is wider than the smallest boxes, which
                        // covers outlines whose sides meet.
                        const ShapeSpec s{3, 4, 3 + w - 1, 4 + h - 1, kind, filled, hard, 3};
                        const Raster r = raster(s);
                        for (i64 y = 4; y < 4 + h; y++)
                            for (i64 x = 3; x < 3 + w; x++) {
                                // Reflects within the box: with w = 9, column 3 pairs with 11, and
                                // with h = 5, row 4 pairs with 8.
                                const i64 mx = 3 + w - 1 - (x - 3), my = 4 + h - 1 - (y - 4);
                                ASSERT_EQ(r.at(x, y), r.at(mx, y)) << KINDS[kind] << " " << w << "x" << h << " at " << x << "," << y;
                                ASSERT_EQ(r.at(x, y), r.at(x, my)) << KINDS[kind] << " " << w << "x" << h << " at " << x << "," << y;
                            }
                    }
    // A line is symmetric about its middle.
    const Raster line = raster(ShapeSpec{2, 3, 21, 11, SHAPE_LINE, false, false, 4});
    // The ends add up to 23 and 14, so turning the line half way round takes x,y to 23 - x,14 - y.
    // Both loop ranges map onto themselves under this, and a difference of 1 is allowed for
    // rounding.
    for (i64 y = -2; y < 17; y++)
        for (i64 x = -2; x < 26; x++) ASSERT_NEAR(line.at(x, y), line.at(23 - x, 14 - y), 1) << x << "," << y;
}

TEST(ShapeRaster, OutlinesLeaveTheInsideAndHardEdgesHaveNoPartialPixels) {
    // Corners 0 and 20 make a box 21 pixels wide, so 10,10 is its exact middle.
    const Raster ring = raster(ShapeSpec{0, 0, 20, 20, SHAPE_ELLIPSE, false, false, 2});
    const Raster disc = raster(ShapeSpec{0, 0, 20, 20, SHAPE_ELLIPSE, true, false, 2});
    const Raster frame = raster(ShapeSpec{0, 0, 20, 20, SHAPE_RECTANGLE, false, false, 2});
    EXPECT_EQ(ring.at(10, 10), 0);
    EXPECT_EQ(disc.at(10, 10), 255);
    EXPECT_EQ(ring.at(0, 10), disc.at(0, 10));  // the outer edge is the disc's
    EXPECT_EQ(frame.at(1, 10), 255);
    EXPECT_EQ(frame.at(2, 10), 0);  // two pixels thick
    EXPECT_EQ(frame.at(19, 19), 255);
    for (bool hard : {false, true}) {
        // Summed over both shapes, and started afresh for each edge mode.
        int partial = 0;
        for (const ShapeSpec &s : {ShapeSpec{0, 0, 20, 13, SHAPE_ELLIPSE, false, hard, 2},
                                   ShapeSpec{0, 0, 37, 11, SHAPE_LINE, false, hard, 3}}) {
            const Raster r = raster(s);
            for (u8 c : r.cover) partial += c != 0 && c != 255;
        }
        if (hard) {
            EXPECT_EQ(partial, 0);
        } else {
            EXPECT_GT(partial, 10);
        }
    }
}

TEST(ShapeRaster, AHardThinLineIsTheBresenhamLine) {
    const ShapeSpec s{1, 2, 17, 9, SHAPE_LINE, false, true, 1};
    const Raster r = raster(s);
    // Sets compare which pixels are covered, regardless of the order the walk visits them.
    // Scanning the margin too makes a stray pixel outside the bounds fail.
    std::set<std::pair<i64, i64>> want, got;
    LineWalk walk = line_begin(1, 2, 17, 9);
    i64 x, y;
    while (line_next(&walk, &x, &y)) want.insert({x, y});
    for (i64 py = r.box.y; py < r.box.y + r.box.h; py++)
        for (i64 px = r.box.x; px < r.box.x + r.box.w; px++)
            if (r.at(px, py)) got.insert({px, py});
    EXPECT_EQ(got, want);
}

TEST(ShapeRaster, ShiftMakesSquaresCirclesAndFifteenDegreeLines) {
    struct Case {
        u8 kind;
        i64 bx, by, want_x, want_y;
    };
    // The anchor is 0,0. For boxes the longer side wins and the shorter one keeps its own sign:
    // -5,20 becomes -20,20. The line to 50,2 rises only about 2 degrees, less than half a
    // 15-degree step, so it snaps to horizontal.
    const Case cases[] = {
        {SHAPE_RECTANGLE, 30, 14, 30, 30}, {SHAPE_ELLIPSE, -5, 20, -20, 20},
        {SHAPE_RECTANGLE, -7, -3, -7, -7}, {SHAPE_LINE, 50, 2, 50, 0},
        {SHAPE_LINE, 2, -50, 0, -50},
    };
    for (const Case &c : cases) {
        // Copies, because constrain_shape writes the adjusted end back through its pointers.
        i64 bx = c.bx, by = c.by;
        constrain_shape(c.kind, 0, 0, &bx, &by);
        EXPECT_EQ(bx, c.want_x) << KINDS[c.kind];
        EXPECT_EQ(by, c.want_y) << KINDS[c.kind];
    }
}

TEST(ShapeRaster, CoverageScalesTheColoursAlpha) {
    EXPECT_EQ(blend_covered(0xFF0000FF, 0xFFFF0000, 255), 0xFFFF0000u);
    EXPECT_EQ(blend_covered(0xFF0000FF, 0xFFFF0000, 0), 0xFF0000FFu);
    // Coverage 128 of 255 turns the opaque alpha FF into 80, so the result must equal blending
    // that translucent red directly. Full coverage, in the next check, leaves an alpha of 80 as it
    // is.
    EXPECT_EQ(blend_covered(0xFF0000FF, 0xFFFF0000, 128), paint_blend(0xFF0000FF, 0x80FF0000));
    EXPECT_EQ(blend_covered(0xFF0000FF, 0x80FF0000, 255), paint_blend(0xFF0000FF, 0x80FF0000));
}
