// Rows repacked for visuals other than the back buffer's own 32-bit layout:
// each channel rounded to its bits, layouts that cannot be written refused.
#include <gtest/gtest.h>

#include "platform/linux/x11_internal.h"

// Checks the path from a visual's channel masks to written pixels. x11_pixel_format turns three
// masks and a pixel size into an X11PixelFormat or refuses them, and only a format it accepted is
// handed on to x11_pack_pixel for single pixels or x11_convert_row for whole rows. The two globals
// are defined here for the code under test, and no test sets them.
X11Slots x11;
X11State x11_state;

namespace {

TEST(X11PixelFormat, ChannelsAreRoundedToTheirBits) {
    struct Case { const char *name; unsigned long r, g, b; int bits; u32 pixel, want; };
    // In the 30-bit case red 0x80 = 128 is 128 * 1023 / 255 = 513.5 and becomes 514, where a plain
    // shift by two would give 512.
    const Case cases[] = {
        {"565 white", 0xf800, 0x7e0, 0x1f, 16, 0xffffffff, 0xffff},
        {"565 red", 0xf800, 0x7e0, 0x1f, 16, 0xffff0000, 0xf800},
        // 0x77 = 119 is 14.47 of 31 and 0x44 = 68 is 8.27: both round down.
        {"565 770044", 0xf800, 0x7e0, 0x1f, 16, 0xff770044, (14u << 11) | (0u << 5) | 8u},
        {"565 background", 0xf800, 0x7e0, 0x1f, 16, 0xffdfe9f5, (27u << 11) | (58u << 5) | 30u},
        {"555 green", 0x7c00, 0x3e0, 0x1f, 16, 0x0000ff00, 0x3e0},
        {"30-bit", 0x3ff00000, 0xffc00, 0x3ff, 32, 0xff8001ff, (514u << 20) | (4u << 10) | 1023u},
        {"bgr 32", 0xff, 0xff00, 0xff0000, 32, 0xff123456, 0x563412},
    };
    for (const Case &c : cases) {
        X11PixelFormat f;
        // This call alone fills f, so a refusal has to end the test before f is read below.
        ASSERT_TRUE(x11_pixel_format(c.r, c.g, c.b, c.bits, &f)) << c.name;
        EXPECT_TRUE(f.convert) << c.name;
        EXPECT_EQ(f.bytes_per_pixel, c.bits / 8) << c.name;
        EXPECT_EQ(x11_pack_pixel(&f, c.pixel), c.want) << c.name;
    }
}

TEST(X11PixelFormat, TheBackBuffersOwnLayoutIsCopiedAndOthersRefused) {
    X11PixelFormat f;
    ASSERT_TRUE(x11_pixel_format(0xff0000, 0xff00, 0xff, 32, &f));
    EXPECT_FALSE(f.convert);
    // The top byte is dropped even when no conversion is needed.
    EXPECT_EQ(x11_pack_pixel(&f, 0xff646464), 0x646464u);
    struct Case { const char *name; unsigned long r, g, b; int bits; };
    // The first two are refused for their pixel size alone, as their masks are unbroken. 0xf100
    // has bits 15 to 12 and bit 8 set, so red is not one run.
    const Case refused[] = {
        {"24 bits per pixel", 0xff0000, 0xff00, 0xff, 24},
        {"8 bits per pixel", 0x7, 0x38, 0xc0, 8},
        {"no blue", 0xf800, 0x7e0, 0, 16},
        {"gap in a mask", 0xf100, 0x7e0, 0x1f, 16},
    };
    for (const Case &c : refused) EXPECT_FALSE(x11_pixel_format(c.r, c.g, c.b, c.bits, &f)) << c.name;
}

TEST(X11PixelFormat, RowsAreWrittenInThePixelsWidth) {
    X11PixelFormat f;
    ASSERT_TRUE(x11_pixel_format(0xf800, 0x7e0, 0x1f, 16, &f));
    const u32 row[3] = {0xff000000, 0xffffffff, 0xff0000ff};
    u16 out[4] = {0xaaaa, 0xaaaa, 0xaaaa, 0xaaaa};
    // The count is in pixels: three of them fill six bytes of out.
    x11_convert_row(&f, row, (u8 *)out, 3);
    EXPECT_EQ(out[0], 0x0000);
    EXPECT_EQ(out[1], 0xffff);
    EXPECT_EQ(out[2], 0x001f);
    EXPECT_EQ(out[3], 0xaaaa);  // nothing past the row
}

}  // namespace
