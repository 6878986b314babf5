// Blits by the image's flags, the source clamp, and the faded blit.
#include "render_fixture.h"

#include <cmath>

namespace {

constexpr u32 BG = 0xFF0000FF;

// One row of four pixels: opaque red, alpha 128, alpha 127, clear.
u32 strip[4] = {0xFFFF0000, 0x80FF0000, 0x7FFF0000, 0x00FF0000};
Image strip_image(u8 flags) { return Image{4, 1, (u8 *)strip, 16, flags, {}}; }

std::vector<u32> row0(const TestSurface &s) {
    std::vector<u32> out;
    for (i64 x = 0; x < s.surface.width; x++) out.push_back(s.at(x, 0));
    return out;
}

// The flags, not the pixels, choose the path: with flags 0 even the clear pixel replaces the
// background.
TEST(BlitImage, WritesByTheImageFlags) {
    struct Case { u8 flags; std::vector<u32> expected; const char *why; };
    const Case cases[] = {
        {0, {0xFFFF0000, 0x80FF0000, 0x7FFF0000, 0x00FF0000}, "opaque image: rows copied as they are"},
        {1, {0xFFFF0000, 0x80FF0000, BG, BG}, "clear or opaque: alpha >= 128 copied with its alpha"},
        {3, {0xFFFF0000, blend_pixel(BG, 0x80FF0000), blend_pixel(BG, 0x7FFF0000), BG}, "translucent: blended"},
    };
    for (const Case &c : cases) {
        TestSurface s(4, 1, BG);
        Image image = strip_image(c.flags);
        blit_image(s.get(), s.all(), &image, Rect{0, 0, 4, 1}, 0, 0);
        EXPECT_EQ(row0(s), c.expected) << c.why;
    }
}

// The source is clamped to the image without moving the destination; the
// destination is clamped to the clip and the source origin follows.
TEST(BlitImage, SourceAndDestinationClamps) {
    Image image = strip_image(0);
    TestSurface s(6, 1, BG);
    // The source loses two columns on the left and becomes {0, 0, 2, 1}; x stays 1, so strip
    // pixels 0 and 1 land on columns 1 and 2.
    blit_image(s.get(), s.all(), &image, Rect{-2, 0, 4, 5}, 1, 0);
    EXPECT_EQ(row0(s), (std::vector<u32>{BG, 0xFFFF0000, 0x80FF0000, BG, BG, BG}));

    TestSurface t(6, 1, BG);
    // Unclipped, strip pixel 0 would land on column 2. The clip starts at 3, so the source starts
    // one pixel later and pixels 1 and 2 are drawn.
    blit_image(t.get(), Rect{3, 0, 2, 1}, &image, Rect{0, 0, 4, 1}, 2, 0);
    EXPECT_EQ(row0(t), (std::vector<u32>{BG, BG, BG, 0x80FF0000, 0x7FFF0000, BG}));

    TestSurface u(6, 1, BG);
    // Strip pixel 1 falls on column -1 and is lost, leaving pixel 2 at column 0.
    blit_image(u.get(), u.all(), &image, Rect{1, 0, 2, 1}, -1, 0);
    EXPECT_EQ(row0(u), (std::vector<u32>{0x7FFF0000, BG, BG, BG, BG, BG}));
}

TEST(BlitImageFaded, OpacityScalesEveryAlpha) {
    Image image = strip_image(0);
    // Scaled alphas are truncated: at 0.5, 255 gives 127, 128 gives 64 and 127 gives 63. NaN fails
    // every ordered comparison, so a check written as opacity <= 0 would miss it.
    struct Case { f32 opacity; std::vector<u32> expected; };
    const Case cases[] = {
        {0.5f, {blend_pixel(BG, 0x7FFF0000), blend_pixel(BG, 0x40FF0000), blend_pixel(BG, 0x3FFF0000), BG}},
        {0.0f, {BG, BG, BG, BG}},
        {-1.0f, {BG, BG, BG, BG}},
        {NAN, {BG, BG, BG, BG}},
        {1.0f, {0xFFFF0000, 0x80FF0000, 0x7FFF0000, 0x00FF0000}},  // exactly blit_image: copied
        {7.0f, {0xFFFF0000, 0x80FF0000, 0x7FFF0000, 0x00FF0000}},
    };
    for (const Case &c : cases) {
        TestSurface s(4, 1, BG);
        blit_image_faded(s.get(), s.all(), &image, Rect{0, 0, 4, 1}, 0, 0, c.opacity);
        EXPECT_EQ(row0(s), c.expected) << c.opacity;
    }
}

// Faded pixels are made in chunks; a wide blit must not show the chunk edges.
TEST(BlitImageFaded, WideImagesMatchPixelByPixel) {
    std::vector<u32> pixels(600);
    // The product varies all four channels from pixel to pixel; or-ing in 0x01000000 keeps every
    // source alpha at 1 or more.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = u32(i * 2654435761u) | 0x01000000u;
    Image image = {600, 1, (u8 *)pixels.data(), 4096, 3, {}};
    TestSurface wide(600, 1, 0xFF336699), narrow(600, 1, 0xFF336699);
    blit_image_faded(wide.get(), wide.all(), &image, Rect{0, 0, 600, 1}, 0, 0, 0.7f);
    // With a clip one column wide, no single call has a chunk edge inside it.
    for (i64 x = 0; x < 600; x++)
        blit_image_faded(narrow.get(), Rect{x, 0, 1, 1}, &image, Rect{0, 0, 600, 1}, 0, 0, 0.7f);
    EXPECT_EQ(wide.storage, narrow.storage);
    for (i64 x = 0; x < 600; x++) {
        // The expected pixel is worked out without the blit, since both surfaces could share the
        // same mistake. Alpha 101, for example, becomes 70, and the colour bits stay unchanged.
        u32 a = u32(f32(pixels[size_t(x)] >> 24) * 0.7f);
        ASSERT_EQ(wide.at(x, 0), blend_pixel(0xFF336699, (pixels[size_t(x)] & 0xFFFFFF) | a << 24)) << x;
    }
}

}  // namespace
