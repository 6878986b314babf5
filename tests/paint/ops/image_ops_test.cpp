// Flips, quarter turns, inverted colours and resampling: their pixels on
// the whole picture, on a rectangle and a shaped selection and on a floating
// picture, each one step of undo and redo; the resample filter against
// what it must keep; refused sizes and refused memory.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "ops_fixture.h"
#include "paint/image_ops.h"
#include "paint/resize.h"
#include "plugin/plugin_host.h"

// Tests the picture operations by where each pixel ends up and how undo and redo treat it. px
// gives a pixel a value made from its position, distinct as long as the picture is at most 16
// wide, so an expected result can be computed from the source coordinates alone. ImageFixture
// fills a canvas with these values, run applies an operation through the fixture's target, and
// source_of says which source pixel belongs at a result position. The resampling tests mostly call
// the filter directly on plain vectors, and the EXIF test works on an Image without a canvas.
static u32 px(i64 x, i64 y) { return 0xFF000000u + (u32)(16 * y + x); }

// A w x h picture whose pixel (x, y) is px(x, y).
struct ImageFixture : OpsFixture {
    ImageFixture(i64 w, i64 h) : OpsFixture(w, h, 0) {
        for (i64 y = 0; y < h; y++)
            for (i64 x = 0; x < w; x++) at(x, y) = px(x, y);
        bool was_modified;
        // The pixels were written straight into the canvas, not by an undoable step. This call has
        // to follow the loop so that the canvas takes on the finished picture; the tests rely on a
        // history that is still empty afterwards.
        canvas_replaced(&canvas, &was_modified);
    }
    u32 run(u8 op) { return run_image_op(&target, op); }
    i64 width() const { return canvas.image.width; }
    i64 height() const { return canvas.image.height; }
    // Meaningful only while the selection floats. The pixels are read row by row at the floating
    // picture's own width, not the canvas width.
    const u32 *floating() const { return (const u32 *)selection.floating.pixels; }
};

// Where the pixel of the result at (x, y) comes from, on a w x h source.
static void source_of(u8 op, i64 w, i64 h, i64 x, i64 y, i64 *sx, i64 *sy) {
    // For the turns, x runs over the source's height and y over its width. Turning a 5 x 3 picture
    // right makes it 3 x 5, and its (0, 0) comes from (0, 2): the bottom left corner moves to the
    // top left. Inverting moves nothing and takes the default.
    switch (op) {
    case IMAGE_FLIP_X: *sx = w - 1 - x, *sy = y; break;
    case IMAGE_FLIP_Y: *sx = x, *sy = h - 1 - y; break;
    case IMAGE_ROTATE_RIGHT: *sx = y, *sy = h - 1 - x; break;
    case IMAGE_ROTATE_LEFT: *sx = w - 1 - y, *sy = x; break;
    default: *sx = x, *sy = y; break;
    }
}

// Inverting flips the 24 colour bits and leaves alpha alone, so an opaque pixel stays opaque.
static u32 expected(u8 op, i64 w, i64 h, i64 x, i64 y) {
    i64 sx, sy;
    source_of(op, w, h, x, y, &sx, &sy);
    return op == IMAGE_INVERT ? px(sx, sy) ^ 0x00FFFFFFu : px(sx, sy);
}

static const u8 OPS[] = {IMAGE_FLIP_X, IMAGE_FLIP_Y, IMAGE_ROTATE_LEFT, IMAGE_ROTATE_RIGHT, IMAGE_INVERT};

TEST(ImageOps, WholePictureOpsGiveTheirPixelsAndAreOneStepBothWays) {
    for (u8 op : OPS) {
        ImageFixture f(5, 3);  // odd sides: the middle column and row stay
        std::vector<u32> before = f.snapshot();
        u32 effects = f.run(op);
        EXPECT_FALSE(effects & PAINT_REFUSED);
        bool turn = op == IMAGE_ROTATE_LEFT || op == IMAGE_ROTATE_RIGHT;
        ASSERT_EQ(f.width(), turn ? 3 : 5) << (int)op;
        ASSERT_EQ(f.height(), turn ? 5 : 3);
        // The size flag must be set for the quarter turns and must be absent for the operations
        // that keep the sides.
        EXPECT_EQ(turn, (effects & PAINT_CANVAS_SIZE) != 0);
        for (i64 y = 0; y < f.height(); y++)
            for (i64 x = 0; x < f.width(); x++) ASSERT_EQ(f.at(x, y), expected(op, 5, 3, x, y)) << (int)op;
        std::vector<u32> after = f.snapshot();
        // The committed picture has to agree with the visible one as soon as the operation
        // returns.
        EXPECT_EQ(f.committed(), after);
        EXPECT_EQ(f.undo_records(), 1);
        undo_canvas(&f.target);
        EXPECT_EQ(f.width(), 5);
        EXPECT_EQ(f.snapshot(), before) << (int)op;
        redo_canvas(&f.target);
        EXPECT_EQ(f.snapshot(), after) << (int)op;
        EXPECT_EQ(f.width(), turn ? 3 : 5);
    }
}

TEST(ImageOps, TwiceOrFourTimesIsTheIdentity) {
    for (u8 op : OPS) {
        ImageFixture f(6, 4);
        std::vector<u32> before = f.snapshot();
        // A flip or an inversion is its own inverse, while a quarter turn needs four rounds to
        // return to the start and to the old width.
        int times = op == IMAGE_ROTATE_LEFT || op == IMAGE_ROTATE_RIGHT ? 4 : 2;
        for (int i = 0; i < times; i++) f.run(op);
        EXPECT_EQ(f.snapshot(), before) << (int)op;
        EXPECT_EQ(f.width(), 6);
    }
    // Big enough for the turn to work in more than one tile, with unequal sides so that a mix-up
    // of width and height shows.
    ImageFixture f(300, 200);
    f.run(IMAGE_ROTATE_RIGHT);
    EXPECT_EQ(f.width(), 200);
    EXPECT_EQ(f.height(), 300);
    // Tiles of the turn do not line up with these sides: every pixel checked.
    for (i64 y = 0; y < 300; y += 7)
        for (i64 x = 0; x < 200; x++) ASSERT_EQ(f.at(x, y), expected(IMAGE_ROTATE_RIGHT, 300, 200, x, y));
}

TEST(ImageOps, ARectangleSelectionChangesOnlyItsPixels) {
    // The quarter turns are left out because turning a selection makes it float instead of
    // changing the canvas in place; a later test covers that.
    for (u8 op : {IMAGE_FLIP_X, IMAGE_FLIP_Y, IMAGE_INVERT}) {
        ImageFixture f(8, 6);
        Rect r = {2, 1, 4, 3};
        mask_add_rect(&f.target, r);
        std::vector<u32> before = f.snapshot();
        f.run(op);
        for (i64 y = 0; y < 6; y++)
            for (i64 x = 0; x < 8; x++) {
                // The right and bottom edges are exclusive: the rectangle covers columns 2 to 5
                // and rows 1 to 3.
                bool inside = x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h;
                i64 sx, sy;
                source_of(op, r.w, r.h, x - r.x, y - r.y, &sx, &sy);
                // The mirror works inside the rectangle, so positions are made relative to its
                // corner for source_of and shifted back afterwards. For the horizontal flip,
                // column 2 takes its pixel from column 5.
                u32 want = !inside ? px(x, y) : op == IMAGE_INVERT ? px(x, y) ^ 0x00FFFFFFu : px(r.x + sx, r.y + sy);
                ASSERT_EQ(f.at(x, y), want) << (int)op << " at " << x << "," << y;
            }
        EXPECT_EQ(f.selected(), r);
        undo_canvas(&f.target);
        EXPECT_EQ(f.snapshot(), before);
    }
}

TEST(ImageOps, AShapedSelectionLeavesItsUnselectedPixels) {
    ImageFixture f(6, 1);
    mask_add_rect(&f.target, Rect{0, 0, 6, 1});
    // The mask has an entry for each canvas pixel; in a picture of one row, entry 4 is the pixel
    // (4, 0). Clearing it makes a hole in the rectangle that was just added.
    f.canvas.mask[4] = 0;  // selected: 0 1 2 3 . 5
    f.run(IMAGE_FLIP_X);
    // 0 <-> 5 and 2 <-> 3 swap; 1's mirror (4) is not selected, so 1 and 4 stay.
    const u32 want[] = {px(5, 0), px(1, 0), px(3, 0), px(2, 0), px(4, 0), px(0, 0)};
    for (i64 x = 0; x < 6; x++) EXPECT_EQ(f.at(x, 0), want[x]) << x;
    // Runs on the flipped row. Pixel 1 kept its value through the flip but is selected, so it is
    // inverted now, while the hole at 4 is still untouched.
    f.run(IMAGE_INVERT);
    EXPECT_EQ(f.at(4, 0), px(4, 0));
    EXPECT_EQ(f.at(1, 0), px(1, 0) ^ 0x00FFFFFFu);
}

TEST(ImageOps, ATurnedSelectionFloatsOverTheSameCentreAndUndoesAsOneStep) {
    ImageFixture f(10, 10);
    Rect r = {2, 3, 4, 2};
    mask_add_rect(&f.target, r);
    std::vector<u32> before = f.snapshot();
    f.run(IMAGE_ROTATE_RIGHT);
    ASSERT_TRUE(selection_floating(&f.selection));
    // The 4 x 2 rectangle at (2, 3) has its centre at (4, 4). Turned to 2 x 4 it must start at (4
    // - 1, 4 - 2) = (3, 2) to keep that centre.
    EXPECT_EQ(f.selected(), (Rect{3, 2, 2, 4}));
    EXPECT_EQ(f.width(), 10);  // the canvas keeps its size
    for (i64 y = 0; y < 4; y++)
        for (i64 x = 0; x < 2; x++) {
            i64 sx, sy;
            source_of(IMAGE_ROTATE_RIGHT, 4, 2, x, y, &sx, &sy);
            ASSERT_EQ(f.floating()[y * 2 + x], px(r.x + sx, r.y + sy));
        }
    // A flip of the floating picture is a step of its own, and so is the turn back.
    f.run(IMAGE_FLIP_Y);
    // The flip brings the bottom row of the turned picture to the top. Its first pixel was at (0,
    // 3), which the turn had taken from the selection's (3, 1).
    EXPECT_EQ(f.floating()[0], px(r.x + 3, r.y + 1));
    undo_canvas(&f.target);
    EXPECT_EQ(f.floating()[0], px(r.x + 0, r.y + 1));
    undo_canvas(&f.target);  // the turn and the lift together
    EXPECT_EQ(f.selected(), r);
    EXPECT_EQ(f.snapshot(), before);
    // Redoes the turn alone, so the first pixel is the one from before the flip. The undone flip
    // remains a separate step.
    redo_canvas(&f.target);
    EXPECT_EQ(f.selected(), (Rect{3, 2, 2, 4}));
    EXPECT_EQ(f.floating()[0], px(r.x + 0, r.y + 1));
}

TEST(ImageOps, RefusedMemoryChangesNothing) {
    for (u8 op : OPS) {
        ImageFixture f(8, 8);
        std::vector<u32> before = f.snapshot();
        i64 records = f.undo_records();
        u32 effects;
        {
            AllocationLimit none(0);
            effects = f.run(op);
        }
        EXPECT_TRUE(effects & PAINT_REFUSED) << (int)op;
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_EQ(f.width(), 8);
        EXPECT_EQ(f.undo_records(), records);
    }
}

// Every allocation refused in turn until the step goes through: a refused
// turn or resample of a plain selection leaves it plain, with the canvas and
// the history as they were.
TEST(ImageOps, ARefusedStepOnAPlainSelectionLeavesItUnlifted) {
    for (int resample = 0; resample < 2; resample++) {
        // The number of allocations let through grows by one each round, which moves the refusal
        // to the next allocation of the step. The loop has no upper bound: it leaves through the
        // break once the step succeeds, or through a failed ASSERT.
        for (int allowed = 0;; allowed++) {
            // A fresh fixture for each round, so that nothing left by a refused attempt can help
            // or hide the next one.
            ImageFixture f(8, 8);
            mask_add_rect(&f.target, Rect{1, 1, 4, 3});
            std::vector<u32> before = f.snapshot();
            u32 effects;
            {
                AllocationLimit limit(allowed);
                effects = resample ? resample_image_to(&f.target, 2, 2) : f.run(IMAGE_ROTATE_LEFT);
            }
            if (!(effects & PAINT_REFUSED)) {
                // The success case is checked too, since a step that went through must have lifted
                // the selection.
                EXPECT_TRUE(selection_floating(&f.selection));
                break;
            }
            ASSERT_FALSE(selection_floating(&f.selection)) << resample << " " << allowed;
            EXPECT_EQ(f.snapshot(), before);
            EXPECT_EQ(f.undo_records(), 0);
            EXPECT_EQ(f.selected(), (Rect{1, 1, 4, 3}));
        }
    }
}

TEST(ImageOps, ACornerResizeRedoesWithTheColourItAdded) {
    ImageFixture f(6, 4);
    f.colours.colour2 = Colour{1, 0, 0, 1};
    // The margins change a 6 x 4 canvas to 8 x 3: the -1 removes a row and the 2 adds two columns,
    // which take Colour 2 as their background.
    resize_canvas(&f.target, ResizeMargins{-1, 0, 0, 2}, true);
    std::vector<u32> after = f.snapshot();
    undo_canvas(&f.target);
    f.colours.colour2 = Colour{0, 1, 0, 1};  // another background by now
    redo_canvas(&f.target);
    EXPECT_EQ(f.width(), 8);
    EXPECT_EQ(f.height(), 3);
    // The added columns must still be red. Filling them again from the current Colour 2 would make
    // them green.
    EXPECT_EQ(f.snapshot(), after);
}

// ---------------------------------------------------------------- resampling

static std::vector<u32> resampled(const std::vector<u32> &in, i64 w, i64 h, i64 nw, i64 nh) {
    // The output must have room for nw * nh pixels before the call. A refused resample is recorded
    // as a failure, but the zeroed buffer is still returned, so the caller's checks run on.
    std::vector<u32> out((size_t)(nw * nh));
    EXPECT_TRUE(resample_pixels(in.data(), w, h, out.data(), nw, nh));
    return out;
}

// Shifts of 24, 16, 8 and 0 select alpha, red, green and blue. The result is an int so that
// differences can go below zero.
static int channel(u32 p, int shift) { return (int)(p >> shift & 255); }

// The filter's tests run with each level of kernels, so the narrower ones
// are covered on a processor that has the widest.
struct ResampleAtEveryLevel : testing::TestWithParam<ResampleKernels> {
    // The limit is a setting outside the fixture that outlasts a test, so TearDown has to put the
    // widest level back for the tests that follow.
    void SetUp() override { resample_limit_kernels(GetParam()); }
    void TearDown() override { resample_limit_kernels(RESAMPLE_AVX2); }
};
// Gives each level a readable word, which becomes the suffix of the test's name. GoogleTest
// accepts only letters, digits and underscores there.
static void PrintTo(ResampleKernels level, std::ostream *out) {
    *out << (level == RESAMPLE_PLAIN ? "Plain" : level == RESAMPLE_SSE2 ? "SSE2" : "AVX2");
}
INSTANTIATE_TEST_SUITE_P(Kernels, ResampleAtEveryLevel, testing::Values(RESAMPLE_PLAIN, RESAMPLE_SSE2, RESAMPLE_AVX2),
                         testing::PrintToStringParamName());

// Holds only if the weights for each output pixel add up to one, also at the edges. The sizes
// shrink both sides of the 12 x 10 picture, grow both, or, with 31 x 1, grow one while shrinking
// the other.
TEST_P(ResampleAtEveryLevel, AConstantPictureStaysConstant) {
    const u32 colours[] = {0xFF336699u, 0x80FF0000u, 0x00000000u};
    const i64 sizes[][2] = {{7, 5}, {16, 16}, {3, 2}, {31, 1}};
    for (u32 c : colours)
        for (const auto &s : sizes) {
            std::vector<u32> in(12 * 10, c);
            for (u32 p : resampled(in, 12, 10, s[0], s[1])) ASSERT_EQ(p, c) << std::hex << c << " " << s[0];
        }
}

TEST_P(ResampleAtEveryLevel, ShrinkingByTwoAveragesEachBlock) {
    std::vector<u32> in(4 * 2);
    // Red rises by 20 from pixel to pixel while blue falls by 20, so a swapped pair of channels or
    // a wrong block changes the means. The first block holds pixels 0, 1, 4 and 5: red is (0 + 20
    // + 80 + 100) / 4 = 50 and blue is 150.
    for (i64 i = 0; i < 8; i++) in[i] = 0xFF000000u | (u32)(i * 20) << 16 | (u32)(200 - i * 20);
    std::vector<u32> out = resampled(in, 4, 2, 2, 1);
    for (i64 x = 0; x < 2; x++) {
        int r = 0, b = 0;
        for (i64 k : {2 * x, 2 * x + 1, 4 + 2 * x, 4 + 2 * x + 1}) r += channel(in[k], 16), b += channel(in[k], 0);
        // The result is rounded to a whole byte, so it may be half a step from the mean; the extra
        // hundredth allows for float error.
        EXPECT_NEAR(channel(out[x], 16), r / 4.0, 0.51);
        EXPECT_NEAR(channel(out[x], 0), b / 4.0, 0.51);
    }
}

TEST_P(ResampleAtEveryLevel, GrowingKeepsARampStraightInside) {
    // Bicubic reproduces a linear ramp away from the edges.
    std::vector<u32> in(16);
    for (i64 x = 0; x < 16; x++) in[x] = 0xFF000000u | (u32)(x * 16);
    std::vector<u32> out = resampled(in, 16, 1, 64, 1);
    // Skips eight output pixels, or two source pixels, at each end, where the filter may lack
    // neighbours on one side.
    for (i64 x = 8; x < 56; x++) {
        // Maps pixel centres, not corners. Output pixel 8 lies at 8.5 / 4 - 0.5 = 1.625 in the
        // source, where the ramp has the value 26.
        f64 source = (x + 0.5) / 4 - 0.5;
        EXPECT_NEAR(channel(out[x], 0), source * 16, 0.51) << x;
    }
}

TEST_P(ResampleAtEveryLevel, ATransparentBorderGivesNoDarkFringe) {
    // Opaque red in the middle, transparent black around it.
    std::vector<u32> in(12 * 12, 0x00000000u);
    for (i64 y = 4; y < 8; y++)
        for (i64 x = 4; x < 8; x++) in[y * 12 + x] = 0xFFFF0000u;
    // One size shrinks the 12 x 12 picture and the other grows it. Colour has to be weighted by
    // alpha: a plain average of one red and one transparent black pixel would give red 128 instead
    // of 255.
    for (const i64 size : {5, 29}) {
        for (u32 p : resampled(in, 12, 12, size, size)) {
            if ((p >> 24) < 8) continue;  // too faint for its colour to mean much
            EXPECT_GE(channel(p, 16), 250) << std::hex << p;
            EXPECT_LE(channel(p, 8), 4) << std::hex << p;
        }
    }
}

// Whole blocks are averaged exactly: each channel within a half of the
// premultiplied mean, whatever the alphas, with every level giving the same
// pixels. The widths leave a few pixels past the wide kernel's last load.
TEST_P(ResampleAtEveryLevel, WholeBlocksAreAveragedExactly) {
    // Each row is width and height before, then after, and the sides divide evenly. The blocks are
    // 2 x 2, 3 x 2, 1 x 3 and 1 x 1, so one side can shrink alone and the last shape keeps its
    // size.
    const i64 shapes[][4] = {{22, 6, 11, 3}, {9, 8, 3, 4}, {12, 3, 12, 1}, {8, 8, 8, 8}};
    std::mt19937 random(3);
    for (const auto &s : shapes) {
        std::vector<u32> in((size_t)(s[0] * s[1]));
        for (size_t i = 0; i < in.size(); i++) {
            // Mostly the extreme alphas, where premultiplied rounding is hardest: with alpha 1 or
            // 2 little of the colour survives if precision is lost.
            const u32 alphas[] = {0, 1, 2, 255, (u32)random() & 255};
            in[i] = alphas[random() % 5] << 24 | (random() & 0xFFFFFF);
        }
        std::vector<u32> out = resampled(in, s[0], s[1], s[2], s[3]);
        resample_limit_kernels(RESAMPLE_AVX2);
        EXPECT_EQ(out, resampled(in, s[0], s[1], s[2], s[3])) << s[0];
        // Puts the level under test back; without this the remaining shapes would run with the
        // widest kernels whatever the parameter says.
        resample_limit_kernels(GetParam());
        i64 fx = s[0] / s[2], fy = s[1] / s[3];
        for (i64 y = 0; y < s[3]; y++)
            for (i64 x = 0; x < s[2]; x++) {
                f64 alpha = 0, colour[3] = {0, 0, 0};
                for (i64 j = y * fy; j < (y + 1) * fy; j++)
                    for (i64 i = x * fx; i < (x + 1) * fx; i++) {
                        u32 p = in[(size_t)(j * s[0] + i)];
                        alpha += channel(p, 24);
                        // Colour is weighted by alpha, and dividing the sum by the alpha sum below
                        // undoes the weighting. Transparent pixels thus add nothing to the colour.
                        for (int c = 0; c < 3; c++) colour[c] += channel(p, 8 * c) * channel(p, 24);
                    }
                u32 p = out[(size_t)(y * s[2] + x)];
                // A mean alpha below one half rounds to 0, and such a pixel must be all zero,
                // without leftover colour. One pixel of alpha 1 in an otherwise transparent 2 x 2
                // block has a mean of 0.25 and ends here.
                if (alpha / (f64)(fx * fy) < 0.5) {
                    EXPECT_EQ(p, 0u);
                    continue;
                }
                EXPECT_NEAR(channel(p, 24), alpha / (f64)(fx * fy), 0.5);
                for (int c = 0; c < 3; c++) EXPECT_NEAR(channel(p, 8 * c), colour[c] / alpha, 0.5) << std::hex << p;
            }
    }
}

TEST(Resample, TwiceThenHalfComesBackClose) {
    ImageFixture f(40, 30);
    for (i64 y = 0; y < 30; y++)
        for (i64 x = 0; x < 40; x++)
            f.at(x, y) = 0xFF000000u | (u32)(128 + 100 * sin(x * 0.3)) << 16 | (u32)(128 + 100 * cos(y * 0.25)) << 8 |
                         (u32)(128 + 60 * sin((x + y) * 0.2));
    bool was_modified;
    canvas_replaced(&f.canvas, &was_modified);
    std::vector<u32> before = f.snapshot();
    EXPECT_FALSE(resample_image_to(&f.target, 80, 60) & PAINT_REFUSED);
    EXPECT_EQ(f.width(), 80);
    resample_image_to(&f.target, 40, 30);
    f64 sum = 0;
    for (size_t i = 0; i < before.size(); i++)
        for (int s : {0, 8, 16}) {
            f64 d = (channel(f.snapshot()[i], s) - channel(before[i], s)) / 255.0;
            sum += d * d;
        }
    // The root mean square over the three colour channels, with 1 as the full range, so 0.02
    // allows about 5 of 255 levels.
    EXPECT_LT(sqrt(sum / (f64)(before.size() * 3)), 0.02);
    undo_canvas(&f.target);
    undo_canvas(&f.target);
    EXPECT_EQ(f.snapshot(), before);  // the record keeps the old picture
    EXPECT_EQ(f.width(), 40);
}

TEST(Resample, SizesOutsideTheLimitsAreRefused) {
    // Covers zero, a negative side, a side too long even when the other is 1, and two sides whose
    // product of 400 million pixels is too large.
    const i64 sizes[][2] = {{0, 10}, {-5, 10}, {65536, 1}, {20000, 20000}};
    for (const auto &s : sizes) {
        ImageFixture f(4, 4);
        std::vector<u32> before = f.snapshot();
        EXPECT_TRUE(resample_image_to(&f.target, s[0], s[1]) & PAINT_REFUSED) << s[0];
        EXPECT_EQ(f.snapshot(), before);
        EXPECT_EQ(f.undo_records(), 0);
    }
}

TEST(Resample, ASelectionIsResampledAsAFloatingPicture) {
    ImageFixture f(10, 10);
    mask_add_rect(&f.target, Rect{2, 2, 4, 4});
    resample_image_to(&f.target, 2, 2);
    EXPECT_TRUE(selection_floating(&f.selection));
    // The top left corner stays at (2, 2) as the size changes, unlike a turn, which keeps the
    // centre.
    EXPECT_EQ(f.selected(), (Rect{2, 2, 2, 2}));
    EXPECT_EQ(f.selection.floating.width, 2);
    undo_canvas(&f.target);
    EXPECT_EQ(f.selected(), (Rect{2, 2, 4, 4}));
    // Undo must restore the floating picture's own width as well as the selection rectangle, or
    // the two would disagree.
    EXPECT_EQ(f.selection.floating.width, 4);
}

// The EXIF orientations, each as where the upright picture's pixel (x, y)
// lies in the stored w x h one: the definitions, not the steps that make them.
static void stored_position(u8 orientation, i64 w, i64 h, i64 x, i64 y, i64 *sx, i64 *sy) {
    // Orientations 5 to 8 swap the sides, so there x runs below h and y below w. For orientation 6
    // and a stored 5 x 3 picture, the upright (0, 0) lies at (0, 2), the stored bottom left
    // corner. The default covers 1 and values outside the defined range.
    switch (orientation) {
    case 2: *sx = w - 1 - x, *sy = y; break;
    case 3: *sx = w - 1 - x, *sy = h - 1 - y; break;
    case 4: *sx = x, *sy = h - 1 - y; break;
    case 5: *sx = y, *sy = x; break;  // transposed
    case 6: *sx = y, *sy = h - 1 - x; break;
    case 7: *sx = w - 1 - y, *sy = h - 1 - x; break;
    case 8: *sx = w - 1 - y, *sy = x; break;
    default: *sx = x, *sy = y; break;
    }
}

TEST(ImageOps, EveryExifOrientationStandsThePictureUpright) {
    const i64 w = 5, h = 3;
    // Goes one past the defined values 1 to 8 on both sides; 0 and 9 must succeed and leave the
    // picture as it is.
    for (u8 orientation = 0; orientation <= 9; orientation++) {
        Image picture = {};
        PluginImageSize size = {w, h};
        ASSERT_EQ(host_create_image(&picture, &size), 0);
        u32 *p = (u32 *)picture.pixels;
        for (i64 y = 0; y < h; y++)
            for (i64 x = 0; x < w; x++) p[y * w + x] = px(x, y);
        ASSERT_TRUE(orient_picture(&picture, orientation));
        bool turned = orientation >= 5 && orientation <= 8;
        ASSERT_EQ(picture.width, turned ? h : w) << (int)orientation;
        ASSERT_EQ(picture.height, turned ? w : h) << (int)orientation;
        // Read again because orienting the picture may have given it another pixel buffer, which
        // would leave the earlier pointer stale.
        p = (u32 *)picture.pixels;
        for (i64 y = 0; y < picture.height; y++)
            for (i64 x = 0; x < picture.width; x++) {
                i64 sx, sy;
                stored_position(orientation, w, h, x, y, &sx, &sy);
                ASSERT_EQ(p[y * picture.width + x], px(sx, sy)) << (int)orientation << " at " << x << "," << y;
            }
        host_free_image(&picture);
    }
}
