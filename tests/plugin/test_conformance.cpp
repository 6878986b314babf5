// The PNG suite through each decoder plug-in, against libpng as the reference.
#include <gtest/gtest.h>
#include <cstring>
#include "counting_allocator.h"
#include "plugin_fixture.h"
#include "png_reference.h"

// The parameter: true for fast_codecs, false for the stb fallback.
class PngSuite : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        if (GetParam()) load_fast_plugin();
        else load_delivered_plugins();
    }
};

// Sixteen-bit samples may differ by one: reduced by truncation or rounding.
static void compare_folder(const char *folder) {
    std::vector<std::string> files = files_in(source_path(std::string("tests/data/pngsuite/") + folder));
    ASSERT_FALSE(files.empty());
    for (const std::string &file : files) {
        std::vector<u8> bytes = read_bytes(file);
        std::vector<u8> expected;
        u32 width = 0, height = 0;
        ASSERT_TRUE(reference_decode(bytes, &expected, &width, &height)) << file;
        Image image = {};
        ASSERT_EQ(decode_with("png", bytes, &image), 0) << file;
        ASSERT_EQ(image.width, (i64)width) << file;
        ASSERT_EQ(image.height, (i64)height) << file;
        swap_red_blue(&image);  // back to R, G, B, A like the reference
        int worst = 0;
        for (size_t i = 0; i < expected.size(); i++) {
            int d = abs((int)image.pixels[i] - (int)expected[i]);
            if (d > worst) worst = d;
        }
        EXPECT_LE(worst, sixteen_bit(bytes) ? 1 : 0) << file;
        free_image(&image);
    }
}

TEST_P(PngSuite, PrimaryImagesMatchLibpngExactly) { compare_folder("primary"); }
TEST_P(PngSuite, SixteenBitImagesMatchLibpngWithinOne) { compare_folder("16bit"); }
TEST_P(PngSuite, ImagesWithUnusedChunksMatchLibpng) { compare_folder("unused"); }

TEST_P(PngSuite, CorruptFilesFailWithoutCrashingOrLeaking) {
    // Broken signature, colour type or bit depth, or no image data: refused with 1.
    const char *refused[] = {"xs1n0g01", "xs2n0g01", "xs4n0g01", "xs7n0g01", "xcrn0g04", "xlfn0g04",
                             "xc1n0g08", "xc9n2c08", "xd0n2c08", "xd3n2c08", "xd9n2c08", "xdtn0g01"};
    std::vector<std::string> files = files_in(source_path("tests/data/pngsuite/corrupt"));
    ASSERT_EQ(files.size(), 14u);
    for (const std::string &file : files) {
        bool must_fail = false;
        for (const char *name : refused) must_fail |= file.find(name) != std::string::npos;
        CountingAllocator counter;
        Image out;
        memset(&out, 0x5a, sizeof out);
        const Image before = out;
        i32 result = decode_with("png", read_bytes(file), &out);
        // fast_codecs checks every chunk's checksum as well: it refuses them all.
        if (GetParam()) {
            EXPECT_NE(result, 0) << file;
        } else if (must_fail) {
            EXPECT_EQ(result, 1) << file;
        }
        if (result != 0) {
            EXPECT_EQ(memcmp(&out, &before, sizeof out), 0) << file;
        } else {
            free_image(&out);  // a bad checksum alone is not what stb_image looks at
        }
        EXPECT_EQ(counter.live, 0) << file;
    }
}

#ifdef PELLIMO_FAST_CODECS
INSTANTIATE_TEST_SUITE_P(Decoders, PngSuite, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &p) { return p.param ? "Fast" : "Fallback"; });
#else
INSTANTIATE_TEST_SUITE_P(Decoders, PngSuite, ::testing::Values(false),
                         [](const ::testing::TestParamInfo<bool> &) { return "Fallback"; });
#endif
