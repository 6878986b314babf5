// The gradient's maths: positions on the ramp, the dithered colours, the
// 15-degree snap and the row painter's two paths.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "paint/gradient_tool.h"
#include "paint/stroke.h"

static u32 channel(u32 pixel, int c) { return (pixel >> (8 * c)) & 0xFF; }

TEST(GradientPosition, EndsBeyondTheEndsAndRadial) {
    struct Case {
        GradientSpec spec;
        i64 x, y;
        f32 want;
    };
    const GradientSpec across{0, 0, 10, 0, 0, 0, GRADIENT_LINEAR};
    const GradientSpec disc{10, 10, 14, 13, 0, 0, GRADIENT_RADIAL};  // radius 5
    const Case cases[] = {
        {across, 0, 0, 0},     {across, 10, 0, 1},    {across, 5, 0, 0.5f},  {across, 5, 7, 0.5f},  // along the axis only
        {across, -5, 3, 0},    {across, 25, -4, 1},   // beyond the ends the end colours continue
        {disc, 10, 10, 0},     {disc, 15, 10, 1},     {disc, 13, 14, 1},     {disc, 10, 12, 0.4f},
        {disc, 40, -20, 1},    {disc, 7, 6, 1},       // every direction about A
        {{3, 3, 3, 3, 0, 0, GRADIENT_LINEAR}, 3, 3, 1},  // no length: all beyond the end
    };
    for (const Case &c : cases)
        EXPECT_NEAR(gradient_position(&c.spec, c.x, c.y), c.want, 1e-5f)
            << (c.spec.mode ? "radial " : "linear ") << c.x << "," << c.y;
}

// Every channel stays within one step of the exact value, the ends are exact,
// and over the dither cell the mean is the exact value, which is what keeps
// an 8-bit ramp free of bands.
TEST(GradientColour, DitherStaysWithinOneStepAndAveragesOut) {
    const u32 pairs[][2] = {{0xFF000000, 0xFFFFFFFF}, {0xFFFFFFFF, 0x00000000}, {0x80102030, 0xFF1F2F3F}};
    for (const auto &pair : pairs) {
        for (int step = 0; step <= 100; step++) {
            const f32 t = f32(step) / 100;
            for (int c = 0; c < 4; c++) {
                const f64 exact = f64(channel(pair[0], c)) + (f64(channel(pair[1], c)) - f64(channel(pair[0], c))) * t;
                f64 sum = 0;
                for (i64 y = 0; y < 8; y++)
                    for (i64 x = 0; x < 8; x++) {
                        const f64 v = channel(gradient_colour(pair[0], pair[1], t, x, y), c);
                        ASSERT_LT(std::fabs(v - exact), 1.0) << std::hex << pair[0] << " " << pair[1] << " t " << t;
                        sum += v;
                    }
                EXPECT_NEAR(sum / 64, exact, 1.0 / 64 + 0.01) << std::hex << pair[0] << " t " << t << " c " << c;
            }
        }
        for (i64 x = 0; x < 8; x++) {
            EXPECT_EQ(gradient_colour(pair[0], pair[1], 0, x, 3), pair[0]);
            EXPECT_EQ(gradient_colour(pair[0], pair[1], 1, x, 5), pair[1]);
            EXPECT_EQ(gradient_colour(pair[0], pair[1], -2, x, 5), pair[0]);  // clamped
        }
    }
}

TEST(GradientSnap, FifteenDegreeStepsKeepTheLength) {
    const i64 ends[][2] = {{100, 20}, {-100, 20}, {3, -90}, {-50, -47}, {70, 1}, {1, 1}, {0, 0}};
    for (const auto &e : ends) {
        i64 bx = 10 + e[0], by = 20 + e[1];
        snap_to_15_degrees(10, 20, &bx, &by);
        const f64 dx = f64(bx - 10), dy = f64(by - 20);
        const f64 degrees = std::atan2(dy, dx) * 180 / 3.14159265358979;
        const f64 off = std::fabs(degrees / 15 - std::round(degrees / 15)) * 15;
        const bool moved = e[0] != 0 || e[1] != 0;
        if (moved) {
            EXPECT_LT(off, 1.0) << e[0] << "," << e[1];
        }
        EXPECT_NEAR(std::hypot(dx, dy), std::hypot(f64(e[0]), f64(e[1])), 1.0) << e[0] << "," << e[1];
        // The nearest step, not any step: within 7.5 degrees of the drag.
        const f64 wanted = std::atan2(f64(e[1]), f64(e[0])) * 180 / 3.14159265358979;
        if (moved) {
            EXPECT_LT(std::fabs(std::remainder(degrees - wanted, 360.0)), 8.0);
        }
    }
    i64 bx = 70, by = 21;  // 1 degree: flat
    snap_to_15_degrees(0, 20, &bx, &by);
    EXPECT_EQ(by, 20);
}

// The opaque row is computed along the row; a mask of ones takes the general
// path, and both must agree. Masked-out pixels keep the source, translucent
// colours go through the paint blend.
TEST(GradientRow, FastAndGeneralPathsAgreeAndTheMaskHolds) {
    const i64 w = 300;
    std::vector<u32> src(w, 0xFF336699), fast(w), general(w), masked(w);
    std::vector<u8> ones(w, 1), some(w, 0);
    for (i64 x = 0; x < w; x += 3) some[x] = 1;
    const GradientSpec specs[] = {
        {20, 4, 270, 60, 0xFF000000, 0xFFFFFFFF, GRADIENT_LINEAR},
        {280, 0, 5, 0, 0xFFFF0000, 0xFF0000FF, GRADIENT_LINEAR},
        {150, 9, 150, 9, 0xFF00FF00, 0xFF112233, GRADIENT_LINEAR},
    };
    for (const GradientSpec &spec : specs)
        for (i64 y : {0, 7, 9, 61}) {
            gradient_row(&spec, y, 0, w, src.data(), fast.data(), nullptr);
            gradient_row(&spec, y, 0, w, src.data(), general.data(), ones.data());
            for (i64 x = 0; x < w; x++)
                for (int c = 0; c < 4; c++)
                    ASSERT_LE(std::abs(i32(channel(fast[size_t(x)], c)) - i32(channel(general[size_t(x)], c))), 1)
                        << "x " << x << " y " << y;
            gradient_row(&spec, y, 0, w, src.data(), masked.data(), some.data());
            for (i64 x = 0; x < w; x++) ASSERT_EQ(masked[size_t(x)], x % 3 ? src[size_t(x)] : general[size_t(x)]);
        }
    // Every path of the row agrees with the pixel-by-pixel maths.
    for (const GradientSpec &spec : {GradientSpec{100, 20, 160, 60, 0xFF000000, 0xFFFFFFFF, GRADIENT_RADIAL},
                                     GradientSpec{290, 3, 10, 40, 0xFFFF8000, 0xFF0080FF, GRADIENT_LINEAR}})
        for (i64 y : {0, 20, 33}) {
            gradient_row(&spec, y, 0, w, src.data(), fast.data(), nullptr);
            for (i64 x = 0; x < w; x++) {
                const u32 want = gradient_colour(spec.start, spec.end, gradient_position(&spec, x, y), x, y);
                for (int c = 0; c < 4; c++)
                    ASSERT_LE(std::abs(i32(channel(fast[size_t(x)], c)) - i32(channel(want, c))), 1)
                        << (spec.mode ? "radial" : "linear") << " x " << x << " y " << y;
            }
        }
    const GradientSpec faint{0, 0, 10, 0, 0x80FF0000, 0x80FF0000, GRADIENT_LINEAR};
    gradient_row(&faint, 0, 0, 4, src.data(), fast.data(), nullptr);
    EXPECT_EQ(fast[0], paint_blend(0xFF336699, 0x80FF0000));
}
