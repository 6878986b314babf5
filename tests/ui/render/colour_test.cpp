// Packing floats into pixels and the HSL conversions both ways.
#include <gtest/gtest.h>

#include <cmath>

#include "ui/colour.h"

namespace {

TEST(ColorToPixel, RoundsHalfAwayFromZeroAndKeepsTheLowByte) {
    struct Case { Colour c; u32 expected; };
    const Case cases[] = {
        {{0.5f, 0.5f, 0.5f, 1.0f}, 0xFF808080},  // 127.5 rounds up
        {{1, 0, 0, 1}, 0xFFFF0000},
        {{0, 1, 0, 0}, 0x0000FF00},
        {{0, 0, 1, 0.2f}, 0x330000FF},
        {{0.001f, 0.002f, 0.998f, 0.999f}, 0xFF0001FE},  // 0.255 -> 0, 0.51 -> 1, 254.49 -> 254
        {{-0.001f, 0, 0, 1}, 0xFF000000},                // small negatives truncate to 0
        {{1.2f, 0, 0, 1}, 0xFF320000},                   // 306 keeps its low byte, 0x32
        {{NAN, INFINITY, -INFINITY, 1}, 0xFF000000},     // no byte to keep
    };
    for (const Case &c : cases)
        EXPECT_EQ(color_to_pixel(c.c), c.expected) << c.c.r << " " << c.c.g << " " << c.c.b;
}

TEST(Hsl, RgbToHslByTable) {
    struct Case { Colour rgb; f32 h, s, l; };
    const Case cases[] = {
        {{1, 0, 0, 0.3f}, 0, 1, 0.5f},
        {{0, 1, 0, 0.3f}, 1.0f / 3, 1, 0.5f},
        {{0, 0, 1, 0.3f}, 2.0f / 3, 1, 0.5f},
        {{1, 0, 0.5f, 0.3f}, 11.0f / 12, 1, 0.5f},   // max red, blue above green: plus 6
        {{1, 1, 0, 0.3f}, 1.0f / 6, 1, 0.5f},        // red and green tie: green's formula wins
        {{1, 0.5f, 0.5f, 0.3f}, 0, 1, 0.75f},        // max + min > 1
        {{0.25f, 0.5f, 0.25f, 0.3f}, 1.0f / 3, 1.0f / 3, 0.375f},
        {{0.4f, 0.4f, 0.4f, 0.3f}, 0, 0, 0.4f},      // grey
    };
    for (const Case &c : cases) {
        Colour v = c.rgb;
        rgb_to_hsl(&v);
        EXPECT_NEAR(v.r, c.h, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(v.g, c.s, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_NEAR(v.b, c.l, 1e-6) << c.rgb.r << " " << c.rgb.g << " " << c.rgb.b;
        EXPECT_EQ(v.a, 0.3f);
    }
}

TEST(Hsl, HslToRgbByTable) {
    struct Case { Colour hsl; f32 r, g, b; };
    const Case cases[] = {
        {{0, 1, 0.5f, 0.7f}, 1, 0, 0},
        {{0.5f, 1, 0.5f, 0.7f}, 0, 1, 1},
        {{2.0f / 3, 1, 0.25f, 0.7f}, 0, 0, 0.5f},
        {{0.9f, 0, 0.6f, 0.7f}, 0.6f, 0.6f, 0.6f},    // no saturation: grey whatever the hue
        {{1.0f / 12, 1, 0.75f, 0.7f}, 1, 0.75f, 0.5f},
    };
    for (const Case &c : cases) {
        Colour v = c.hsl;
        hsl_to_rgb(&v);
        EXPECT_NEAR(v.r, c.r, 1e-6) << c.hsl.r << " " << c.hsl.g << " " << c.hsl.b;
        EXPECT_NEAR(v.g, c.g, 1e-6) << c.hsl.r << " " << c.hsl.g << " " << c.hsl.b;
        EXPECT_NEAR(v.b, c.b, 1e-6) << c.hsl.r << " " << c.hsl.g << " " << c.hsl.b;
        EXPECT_EQ(v.a, 0.7f);
    }
}

// Over the byte grid the round trip lands on the same pixel, which is what the
// colour sliders rely on when they convert back and forth.
TEST(Hsl, RoundTripKeepsEveryPixel) {
    for (u32 r = 0; r < 256; r += 5)
        for (u32 g = 0; g < 256; g += 3)
            for (u32 b = 0; b < 256; b += 7) {
                Colour c = {r * 0.003921569f, g * 0.003921569f, b * 0.003921569f, 1};
                u32 before = color_to_pixel(c);
                rgb_to_hsl(&c);
                hsl_to_rgb(&c);
                ASSERT_EQ(color_to_pixel(c), before) << r << " " << g << " " << b;
            }
}

}  // namespace
