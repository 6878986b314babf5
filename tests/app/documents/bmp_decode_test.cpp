// The program's own bitmaps read back by fallback_decoder through the host.
#include <gtest/gtest.h>
#include "app/bmp.h"
#include "plugin/plugin_fixture.h"

class Decoder : public ::testing::Test {
protected:
    void SetUp() override { load_delivered_plugins(); }
};

TEST_F(Decoder, ATopDownBitmapDecodesTheRightWayUp) {
    // The program's own bitmap writer stores rows top-down (a negative height).
    const u32 pixels[4 * 4] = {0xff112233, 0x80445566, 0, 0xffffffff, 0xff000000, 0xff000000, 0xff000000,
                               0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000, 0xff000000,
                               0xff000000, 0xff000000, 0xffabcdef};
    BmpBytes bmp = encode_bmp(4, 4, pixels);
    ASSERT_NE(bmp.bytes, nullptr);
    bmp_use_canvas_masks(&bmp);
    std::vector<u8> bytes(bmp.bytes, bmp.bytes + bmp.size);
    mem_free(bmp.bytes);
    Image image = {};
    ASSERT_EQ(decode_with("bmp", bytes, &image), 0);
    ASSERT_EQ(image.width, 4);
    ASSERT_EQ(image.height, 4);
    const u32 *decoded = (const u32 *)image.pixels;
    EXPECT_EQ(decoded[0], 0xff112233u);   // first row first
    EXPECT_EQ(decoded[1], 0x80445566u);
    EXPECT_EQ(decoded[15], 0xffabcdefu);
    free_image(&image);
}
