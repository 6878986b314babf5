// The floating picture's transform: the inverse mapping, the resamplers, the
// shapes a handle drag makes and the drag itself with ESC and undo.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/image_ops.h"
#include "paint/ops/ops_fixture.h"
#include "paint/transform.h"

// Checks the transform from its arithmetic up to whole drags on a canvas. shape_inverse maps
// canvas points back into the source picture, and shape_bounds gives the pixel rectangle that the
// resamplers fill. drag_shape turns a start shape and a pointer movement into a new shape without
// touching pixels. The last tests join these through TransformFixture: a selection is lifted
// first, then handles are dragged, and the result is anchored, cancelled or undone. Angles are in
// radians, and since y grows downwards a positive angle turns clockwise on screen.
static const f64 PI = 3.14159265358979323846;

// ---------------------------------------------------------------- inverse mapping

struct InverseCase {
    const char *what;
    // Written as centre x, centre y, width, height, angle. {20, 10, 40, 20, 0} therefore covers
    // (0, 0) to (40, 20).
    FloatShape shape;
    f64 x, y;  // canvas point
    f64 u, v;  // where it lies in a 40 x 20 picture
};

TEST(TransformInverse, CanvasPointsLandWhereTheShapePutThem) {
    // For the quarter turn, the top-left corner lies at (-20, -10) from the centre. Turning it by
    // 90 degrees gives (10, -20), so that canvas point must map back to (0, 0). In the squeezed
    // case 10 canvas pixels hold 40 source pixels, so x 10 is u 40.
    const InverseCase cases[] = {
        {"upright: the top-left corner", {20, 10, 40, 20, 0}, 0, 0, 0, 0},
        {"upright: the centre", {20, 10, 40, 20, 0}, 20, 10, 20, 10},
        {"moved by (100, 50)", {120, 60, 40, 20, 0}, 101, 52, 1, 2},
        {"twice as large: the far corner", {40, 20, 80, 40, 0}, 80, 40, 40, 20},
        {"twice as large: halfway", {40, 20, 80, 40, 0}, 20, 10, 10, 5},
        {"squeezed to a quarter across", {5, 10, 10, 20, 0}, 10, 0, 40, 0},
        // Clockwise on screen: the picture's top-left ends at the top-right.
        {"a quarter turn: top-left", {0, 0, 40, 20, PI / 2}, 10, -20, 0, 0},
        {"a quarter turn: bottom-right", {0, 0, 40, 20, PI / 2}, -10, 20, 40, 20},
        {"a half turn", {0, 0, 40, 20, PI}, 20, 10, 0, 0},
        {"three quarters", {0, 0, 40, 20, 3 * PI / 2}, -10, 20, 0, 0},
        {"turned and scaled", {0, 0, 80, 40, PI / 2}, 20, -40, 0, 0},
    };
    for (const InverseCase &c : cases) {
        f64 u, v;
        // 40 and 20 are the size of the source picture. The shape's own size may differ, and the
        // ratio of the two is the scale.
        shape_inverse(&c.shape, 40, 20, c.x, c.y, &u, &v);
        EXPECT_NEAR(u, c.u, 1e-9) << c.what;
        EXPECT_NEAR(v, c.v, 1e-9) << c.what;
    }
}

TEST(TransformInverse, AnyAngleMapsTheCornersBackOntoThePicture) {
    for (f64 degrees : {7.0, 33.0, 135.0, 251.5}) {
        const FloatShape s = {13.5, -4, 30, 12, degrees * PI / 180};
        const f64 c = std::cos(s.angle), n = std::sin(s.angle);
        for (int corner = 0; corner < 4; corner++) {
            // Bit 0 of corner picks right over left and bit 1 picks bottom over top; lx and ly are
            // the offsets from the centre before turning.
            const f64 lx = (corner & 1 ? 1 : -1) * s.w / 2, ly = (corner & 2 ? 1 : -1) * s.h / 2;
            f64 u, v;
            // The corner is turned forwards by hand here, so the function is checked against
            // separate arithmetic. The source is 60 x 24 and the shape 30 x 12, so the answer also
            // has to undo a scale of one half.
            shape_inverse(&s, 60, 24, s.cx + c * lx - n * ly, s.cy + n * lx + c * ly, &u, &v);
            EXPECT_NEAR(u, corner & 1 ? 60 : 0, 1e-9) << degrees;
            EXPECT_NEAR(v, corner & 2 ? 24 : 0, 1e-9) << degrees;
        }
    }
}

// shape_bounds wants a pointer; taking the shape by value lets the tests pass a temporary.
static Rect bounds(FloatShape s) { return shape_bounds(&s); }

TEST(TransformBounds, QuarterTurnsCoverWholePixelsOnly) {
    // sin(pi) and cos(pi / 2) are not 0 in doubles; the bounds must not gain a column.
    EXPECT_EQ(bounds(FloatShape{20, 10, 40, 20, PI / 2}), (Rect{10, -10, 20, 40}));
    EXPECT_EQ(bounds(FloatShape{20, 10, 40, 20, PI}), (Rect{0, 0, 40, 20}));
    EXPECT_EQ(bounds(FloatShape{20, 10, 40, 20, 3 * PI / 2}), (Rect{10, -10, 20, 40}));
    // Turned by other angles the corners reach into the pixels around.
    EXPECT_EQ(bounds(FloatShape{0.5, 0.5, 1, 1, PI / 4}), (Rect{-1, -1, 3, 3}));
    // -7.07 rounds down to -8 and 7.07 rounds up to 8, which makes 16 pixels across.
    EXPECT_EQ(bounds(FloatShape{0, 0, 10, 10, PI / 4}), (Rect{-8, -8, 16, 16}));  // half diagonal 7.07
}

// ---------------------------------------------------------------- resampling

static std::vector<u32> numbered(i64 w, i64 h) {
    std::vector<u32> p((size_t)(w * h));
    // The multiplication scatters the values, so a pixel that lands in the wrong place shows up.
    // The OR sets alpha to 255 whatever the shifted product leaves in the top byte.
    for (size_t i = 0; i < p.size(); i++) p[i] = 0xFF000000u | u32(i * 2654435761u >> 8);
    return p;
}

TEST(TransformResample, QuarterTurnsAndTheIdentityMovePixelsExactly) {
    const i64 w = 7, h = 4;
    // got starts filled with 1, which is not a value of the source, so a pixel that was not
    // written fails the comparison. The turned 4 x 7 picture needs the same 28 pixels.
    std::vector<u32> source = numbered(w, h), expected((size_t)(w * h)), got((size_t)(w * h), 1);
    // Turned, the 4 x 7 picture covers (0, 0) to (4, 7).
    const FloatShape upright = {3.5, 2, 7, 4, 0}, right = {2, 3.5, 7, 4, PI / 2}, left = {2, 3.5, 7, 4, 3 * PI / 2};
    // The output is packed at the width of these bounds. With any other rectangle the comparisons
    // below would not line up, or the buffer would be too small.
    ASSERT_EQ(shape_bounds(&right), (Rect{0, 0, 4, 7}));
    transform_bilinear(source.data(), w, h, &upright, shape_bounds(&upright), got.data());
    EXPECT_EQ(got, source);
    // rotate_pixels supplies the expected picture by moving whole pixels, independently of the
    // resampler.
    rotate_pixels(source.data(), expected.data(), w, h, true);
    transform_bilinear(source.data(), w, h, &right, shape_bounds(&right), got.data());
    EXPECT_EQ(got, expected) << "clockwise";
    rotate_pixels(source.data(), expected.data(), w, h, false);
    transform_bilinear(source.data(), w, h, &left, shape_bounds(&left), got.data());
    EXPECT_EQ(got, expected) << "anticlockwise";
    // The finishing pass of a quarter turn without scaling gives the same.
    std::fill(got.begin(), got.end(), 1u);
    // got was overwritten just before, so a match can only come from this pass and not from the
    // bilinear result above.
    ASSERT_TRUE(transform_quality(source.data(), w, h, &left, shape_bounds(&left), got.data()));
    EXPECT_EQ(got, expected);
    const FloatShape half = {3.5, 2, 7, 4, PI};
    ASSERT_TRUE(transform_quality(source.data(), w, h, &half, shape_bounds(&half), got.data()));
    // Half a turn reverses both rows and columns, which is the same as reading the packed pixels
    // from last to first.
    for (i64 i = 0; i < w * h; i++) ASSERT_EQ(got[(size_t)i], source[(size_t)(w * h - 1 - i)]);
}

// Along pixel edges the picture ends sharply; turned otherwise it fades out
// over half a source pixel past its edge, in its own colour.
TEST(TransformResample, APlainPictureKeepsItsColourToItsEdgesAndOutsideStaysClear) {
    const u32 colour = 0xFF2060A0u;
    std::vector<u32> source(12, colour);  // 4 x 3
    // Two upright shapes, one enlarged and one reduced, must end sharply. The two turned ones must
    // show a soft rim.
    const FloatShape shapes[] = {{4, 3, 8, 6, 0}, {1.5, 1, 3, 2, 0}, {10, 10, 11, 9, 0.3}, {0, 0, 40, 30, 2.0}};
    for (const FloatShape &s : shapes) {
        const bool soft = !shape_square_to_pixels(&s);
        const Rect b = shape_bounds(&s);
        // Filled with 1 so that the pixels outside the picture have to be cleared to 0, not merely
        // skipped.
        std::vector<u32> out((size_t)(b.w * b.h), 1);
        transform_bilinear(source.data(), 4, 3, &s, b, out.data());
        i64 faded = 0;
        for (i64 y = 0; y < b.h; y++)
            for (i64 x = 0; x < b.w; x++) {
                f64 u, v;
                // Adding 0.5 takes the centre of the pixel, the point that decides whether it
                // belongs to the picture.
                shape_inverse(&s, 4, 3, f64(b.x + x) + 0.5, f64(b.y + y) + 0.5, &u, &v);
                // Width of the undecided band on each side of the edge, in source pixels. For a
                // turned shape, u from 0.5 to 3.5 must be solid, while u below -0.5 or from 4.5 on
                // must be clear. For an upright shape the band is empty and each pixel is one or
                // the other.
                const f64 rim = soft ? 0.5 : 0;
                const bool outside = u < -rim || v < -rim || u >= 4 + rim || v >= 3 + rim;
                const bool inside = u >= rim && v >= rim && u < 4 - rim && v < 3 - rim;
                const u32 got = out[(size_t)(y * b.w + x)];
                if (outside) {
                    ASSERT_EQ(got, 0u) << x << "," << y << " of " << s.w;
                } else if (inside) {
                    ASSERT_EQ(got, colour) << x << "," << y << " of " << s.w;
                } else if (got >> 24 >= 64) {
                    // Premultiplied in 8 bits, a faint pixel's colour may be a step off.
                    for (int shift = 0; shift < 24; shift += 8)
                        ASSERT_NEAR(int(got >> shift & 0xFF), int(colour >> shift & 0xFF), 2) << x << "," << y;
                }
                // Counts pixels that are neither clear nor opaque. Without this count a turned
                // picture with hard edges would pass the checks above.
                faded += got >> 24 != 0 && got >> 24 != 255;
            }
        if (soft) EXPECT_GT(faded, 0) << "a turned edge is smooth";
        else EXPECT_EQ(faded, 0) << "an upright edge is sharp";
    }
}

TEST(TransformResample, TransparentNeighboursLendNoColour) {
    // Red beside clear black: halfway between them is red at half alpha, not dark red.
    const u32 source[2] = {0xFFFF0000u, 0x00000000u};
    // Two source pixels spread over four: the output centres fall at u 0.25, 0.75, 1.25 and 1.75.
    // The source centres are 0.5 and 1.5, so out[1] is three quarters red and out[2] one quarter,
    // which is why alpha must fall between them while the colour stays.
    const FloatShape twice = {2, 0.5, 4, 1, 0};
    u32 out[4];
    transform_bilinear(source, 2, 1, &twice, shape_bounds(&twice), out);
    EXPECT_EQ(out[0], 0xFFFF0000u);
    EXPECT_EQ(out[1] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_EQ(out[2] & 0xFFFFFFu, 0xFF0000u);
    EXPECT_GT(out[1] >> 24, out[2] >> 24);
    EXPECT_GT(out[2] >> 24, 0u);
}

// ---------------------------------------------------------------- handle drags

struct DragCase {
    const char *what;
    // Written as handle, pointer movement x and y, the point where the drag began, then three
    // switches: keep the proportions, grow from the centre, snap the angle. The scaling cases
    // leave the start point at 0 because only a turn depends on it.
    ShapeDrag drag;
    FloatShape expected;
};

TEST(TransformDrag, HandlesScaleAndTurnTheShape) {
    // 40 x 20 at (100, 100); handles 0-7 top-left ... bottom-right.
    const FloatShape start = {120, 110, 40, 20, 0};
    // Scaling holds the opposite side still, so the centre moves by half the growth: 40 wider and
    // 20 higher moves it from (120, 110) to (140, 120). With the left edge kept at 100, a width of
    // 1 centres at 100.5 and one of 65535 at 32867.5. The turns begin at (120, 80), straight above
    // the centre; moving by (30, 30) ends at (150, 110), to its right, a quarter turn. Moving by
    // (-30, 30) ends on the left, given as 270 degrees and not as -90.
    const DragCase cases[] = {
        {"bottom-right by (40, 20): twice the size, top-left kept", {7, 40, 20, 0, 0, false, false, false},
         {140, 120, 80, 40, 0}},
        {"top-left by (10, 5)", {0, 10, 5, 0, 0, false, false, false}, {125, 112.5, 30, 15, 0}},
        {"right edge only widens", {4, 10, 30, 0, 0, false, false, false}, {125, 110, 50, 20, 0}},
        {"ALT grows both sides", {7, 10, 5, 0, 0, false, true, false}, {120, 110, 60, 30, 0}},
        {"SHIFT keeps 2:1 on a corner", {7, 40, 2, 0, 0, true, false, false}, {140, 120, 80, 40, 0}},
        {"SHIFT on an edge grows the other side evenly", {4, 40, 0, 0, 0, true, false, false},
         {140, 110, 80, 40, 0}},
        {"past the opposite side holds 1 px", {4, -100, 0, 0, 0, false, false, false}, {100.5, 110, 1, 20, 0}},
        {"beyond the side limit holds 65535", {4, 1e6, 0, 0, 0, false, false, false}, {32867.5, 110, 65535, 20, 0}},
        {"a quarter turn from the top to the right", {TRANSFORM_ROTATE, 30, 30, 120, 80, false, false, false},
         {120, 110, 40, 20, PI / 2}},
        {"SHIFT snaps 50 degrees to 45", {TRANSFORM_ROTATE, 30 * std::sin(50 * PI / 180),
                                          30 - 30 * std::cos(50 * PI / 180), 120, 80, false, false, true},
         {120, 110, 40, 20, PI / 4}},
        {"a turn back past zero wraps", {TRANSFORM_ROTATE, -30, 30, 120, 80, false, false, true},
         {120, 110, 40, 20, 3 * PI / 2}},
    };
    for (const DragCase &c : cases) {
        const FloatShape got = drag_shape(&start, &c.drag);
        EXPECT_NEAR(got.cx, c.expected.cx, 1e-9) << c.what;
        EXPECT_NEAR(got.cy, c.expected.cy, 1e-9) << c.what;
        // Sizes are compared exactly, since the limits and whole-pixel sizes must be met without
        // rounding residue; centre and angle may differ by a tiny amount.
        EXPECT_EQ(got.w, c.expected.w) << c.what;
        EXPECT_EQ(got.h, c.expected.h) << c.what;
        EXPECT_NEAR(got.angle, c.expected.angle, 1e-9) << c.what;
    }
}

TEST(TransformDrag, ATurnedShapeScalesAlongItsOwnSides) {
    // Turned a quarter, the picture's right edge faces down: dragging it down widens it.
    const FloatShape start = {0, 0, 40, 20, PI / 2};
    const ShapeDrag drag = {4, 0, 10, 0, 0, false, false, false};
    // The movement (0, 10) is straight down on the canvas but runs along the picture's own width.
    // So w grows by 10, h stays, and the centre moves 5 down to keep the opposite edge in place.
    const FloatShape got = drag_shape(&start, &drag);
    EXPECT_EQ(got.w, 50);
    EXPECT_EQ(got.h, 20);
    EXPECT_NEAR(got.cx, 0, 1e-9);
    EXPECT_NEAR(got.cy, 5, 1e-9);
}

TEST(TransformDrag, ATurnedShapeStaysWithinTheImageLimits) {
    // Each side alone is within the limit, but turned by 45 degrees the square's bounds would be
    // about 92681 pixels wide and high. Both sides have to shrink together, hence the ratio check
    // below.
    const FloatShape wide = clamp_shape(FloatShape{0, 0, 65535, 65535, PI / 4});
    const Rect b = shape_bounds(&wide);
    u64 bytes;
    EXPECT_TRUE(image_bytes(b.w, b.h, &bytes)) << b;
    EXPECT_NEAR(wide.w / wide.h, 1, 1e-3);
    EXPECT_GT(b.w, 10000);  // shrunk to fit, not to nothing
}

TEST(TransformHandlesOnScreen, EachHandleIsFoundJustOutsideTheFrameAtAnyZoom) {
    SelectionState selection = selection_state_initial();
    ViewState view = view_state_initial();
    // The canvas origin sits at (50, 60) in the window, so a canvas point p appears at origin + p
    // * zoom.
    view.origin_x = 50;
    view.origin_y = 60;
    selection.transform.shown = 1;
    selection.transform.frame = FloatShape{20, 10, 40, 20, 0};
    struct Case {
        f32 zoom;
        f64 angle;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{0.5f, 0}, Case{2, PI / 2}}) {
        view.zoom = c.zoom;
        selection.transform.frame.angle = c.angle;
        f64 points[TRANSFORM_HANDLES][2];
        transform_handle_points(&selection.transform.frame, &view, points);
        for (int n = 0; n < TRANSFORM_HANDLES; n++) {
            // Handle points are fractional while the pointer comes in whole pixels, so each point
            // is rounded as a real click would be. The hit test has to return the index whose
            // point was used.
            const i64 x = i64(std::lround(points[n][0])), y = i64(std::lround(points[n][1]));
            EXPECT_EQ(transform_handle_at(&selection, &view, x, y), n) << "zoom " << c.zoom << " angle " << c.angle;
        }
        // The picture's middle is the body's, not a handle's.
        EXPECT_EQ(transform_handle_at(&selection, &view, i64(50 + 20 * c.zoom), i64(60 + 10 * c.zoom)), -1);
    }
    // Upright at zoom 2, the bottom-right square sits TRANSFORM_HANDLE_OFFSET out from the corner.
    view.zoom = 2;
    selection.transform.frame.angle = 0;
    const i64 out = TRANSFORM_HANDLE_OFFSET;
    // The corner at canvas (40, 20) appears at (50 + 80, 60 + 40). The offset is added after
    // zooming, in window pixels.
    EXPECT_EQ(transform_handle_at(&selection, &view, 50 + 80 + out, 60 + 40 + out), 7);
    // The rotation handle stands above the top edge, turned with the frame.
    selection.transform.frame.angle = PI / 2;
    f64 points[TRANSFORM_HANDLES][2];
    transform_handle_points(&selection.transform.frame, &view, points);
    // The centre appears at x 90 and the turned picture, 20 canvas pixels wide, ends at 110. The
    // handle must lie beyond 130, clear of that edge.
    EXPECT_GT(points[TRANSFORM_ROTATE][0], 50 + 20 * 2 + 20 * 2);  // right of the turned picture
    EXPECT_NEAR(points[TRANSFORM_ROTATE][1], 60 + 10 * 2, 1e-9);
    // Only the flag changes. points[0] still fits the current frame, so with the handles shown
    // this spot would give handle 0.
    selection.transform.shown = 0;
    EXPECT_EQ(transform_handle_at(&selection, &view, i64(points[0][0]), i64(points[0][1])), -1) << "hidden";
}

// ---------------------------------------------------------------- the drag of a handle

struct TransformFixture : OpsFixture {
    // Paints a 20 x 10 block with a different colour in each pixel: x * 7 stays below 1000, so no
    // two sums of x * 7 + y * 1000 agree. Every third column is half transparent, so mistakes with
    // alpha show as well.
    TransformFixture() : OpsFixture(64, 48, 0xFFFFFFFFu) {
        for (i64 y = 10; y < 20; y++)
            for (i64 x = 10; x < 30; x++) at(x, y) = (x % 3 ? 0xFF000000u : 0x80000000u) | u32(x * 7 + y * 1000);
        bool was_modified;
        // The block was written straight into the pixels. The undo test expects no step to remain
        // after its single undo, so this setup must not count as one.
        canvas_replaced(&canvas, &was_modified);
        tools.current_tool = TOOL_SELECT_RECT;
        // Selects exactly the painted block, so the lifted picture is 20 x 10 at (10, 10).
        mask_add_rect(&target, Rect{10, 10, 20, 10});
        handler = transform_handle_event;
    }
    // The transform keeps its own copy of the picture in transform.original, and that copy is
    // released here.
    ~TransformFixture() { mem_free(selection.transform.original.pixels); }
    // Copies the pixels so that a test can keep this state and compare it after later drags have
    // changed the floating picture.
    std::vector<u32> floating() const {
        const u32 *p = (const u32 *)selection.floating.pixels;
        return std::vector<u32>(p, p + selection.floating.width * selection.floating.height);
    }
    // Sets the grabbed handle directly, without a hit test, so the coordinates need not lie on a
    // handle. This has to happen before the drag, and again for each one, because a finished drag
    // resets the target.
    void drag_handle(int handle, i64 x0, i64 y0, i64 x1, i64 y1) {
        view.grab_target = u8(GRAB_TRANSFORM_FIRST + handle);
        drag(x0, y0, x1, y1);
    }
};

TEST(TransformHandles, ScalingBackAndForthLosesNothing) {
    TransformFixture f;
    ASSERT_EQ(lift_selection(&f.target) & PAINT_REFUSED, 0u);
    // The reference for the whole test. The 7 x 5 stage holds too few pixels to restore 20 x 10
    // from, so the final match shows that each drag resamples the kept original and not the
    // previous result.
    const std::vector<u32> lifted = f.floating();
    f.drag_handle(7, 30, 20, 33, 21);  // 23 x 11: every pixel resampled
    EXPECT_EQ(f.selected(), (Rect{10, 10, 23, 11}));
    f.drag_handle(7, 33, 21, 17, 15);  // 7 x 5
    f.drag_handle(7, 17, 15, 30, 20);
    EXPECT_EQ(f.selected(), (Rect{10, 10, 20, 10}));
    EXPECT_EQ(f.floating(), lifted);
    EXPECT_EQ(f.view.grab_target, GRAB_NOTHING);
}

TEST(TransformHandles, EscDuringADragGivesBackTheShapeBeforeIt) {
    TransformFixture f;
    ASSERT_EQ(lift_selection(&f.target) & PAINT_REFUSED, 0u);
    // A finished drag, giving 30 x 15. Cancelling the next one must return to this shape and not
    // to the picture as it was lifted.
    f.drag_handle(7, 30, 20, 40, 25);
    const Rect before = f.selected();
    const std::vector<u32> picture = f.floating();
    f.view.grab_target = u8(int(GRAB_TRANSFORM_FIRST) + int(TRANSFORM_ROTATE));
    // Pressed above the centre (25, 17.5) and not released, so the turn is still under way when it
    // is cancelled. The move to (50, 20) turns it a little over a quarter.
    f.button(BUTTON_LEFT, KEY_PRESSED, 25, 0);
    f.move(50, 20);
    EXPECT_NE(f.selected(), before);
    EXPECT_EQ(f.report.readout_kind, READOUT_SELECT_RECT);
    EXPECT_TRUE(cancel_transform_drag(&f.target));
    EXPECT_EQ(f.selected(), before);
    EXPECT_EQ(f.floating(), picture);
    EXPECT_EQ(f.view.grab_target, GRAB_NOTHING);
    // With no drag under way there is nothing to cancel, and the return value says so.
    EXPECT_FALSE(cancel_transform_drag(&f.target));
}

TEST(TransformHandles, AnchoringIsOneUndoStepWithTheLift) {
    TransformFixture f;
    // Taken before the lift, because the single undo has to bring back the block at its old place
    // as well as remove the enlarged copy.
    const std::vector<u32> canvas_before = f.snapshot();
    ASSERT_EQ(lift_selection(&f.target) & PAINT_REFUSED, 0u);
    f.drag_handle(7, 30, 20, 50, 30);
    // Deselecting anchors the floating picture, that is, writes it into the canvas.
    deselect(&f.target);
    EXPECT_NE(f.snapshot(), canvas_before);
    f.undo();
    EXPECT_EQ(f.snapshot(), canvas_before);
    EXPECT_FALSE(undo_available(&f.canvas)) << "the lift went with the same step";
}

TEST(TransformHandles, APictureChangedSinceStartsAfresh) {
    TransformFixture f;
    ASSERT_EQ(lift_selection(&f.target) & PAINT_REFUSED, 0u);
    f.drag_handle(7, 30, 20, 50, 30);  // 40 x 20
    // Something else changes the floating picture (as a flip would).
    u32 *p = (u32 *)f.selection.floating.pixels;
    // Written without telling the transform, so the next drag has to notice by itself that the
    // picture is no longer its own last result.
    p[0] = 0xFF00FF00u;
    // One pixel wider, from 40 to 41. Had the old original been used again, the green pixel would
    // be missing from the result.
    f.drag_handle(7, 50, 30, 51, 30);
    EXPECT_EQ(f.selected(), (Rect{10, 10, 41, 20}));
    EXPECT_EQ(((const u32 *)f.selection.floating.pixels)[0], 0xFF00FF00u) << "resampled from the changed picture";
}
