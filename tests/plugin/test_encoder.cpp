// fallback_encoder through the host, and saving the canvas to a file.
#include <gtest/gtest.h>
#include <cstring>
#include <filesystem>
#include "counting_allocator.h"
#include "plugin_fixture.h"

namespace fs = std::filesystem;

class Encoder : public ::testing::Test {
protected:
    void SetUp() override {
        load_delivered_plugins();
        directory = fs::path(PELLIMO_BUILD_DIR) / "tests" /
                    (std::string("encoder_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }
    std::string in_directory(const char *name) { return (directory / name).string(); }
    fs::path directory;
};

static CodecRef encoder_for(const char *extension) { return find_encoder(span_from_cstr(extension)); }

// Every alpha class and colour byte, so that a lost or exchanged byte shows.
static std::vector<u32> varied_pixels(i64 count) {
    std::vector<u32> pixels((size_t)count);
    u32 state = 12345;
    for (u32 &p : pixels) {
        state = state * 1103515245u + 12345u;
        p = state;
    }
    pixels[0] = 0x00000000u, pixels[1] = 0xff000000u, pixels[2] = 0x80ff0000u, pixels[3] = 0x0100ff00u;
    return pixels;
}

TEST_F(Encoder, PngSaveAndReloadKeepsEveryByteIncludingAlpha) {
    std::vector<u32> pixels = varied_pixels(7 * 5);
    Image canvas = make_image(7, 5, pixels);
    std::string path = in_directory("canvas.png");
    ASSERT_EQ(save_image_with_encoder(&canvas, encoder_for("png"), span_of(path)), 0);
    // The canvas is back in host order after the encoder saw it.
    EXPECT_EQ(memcmp(canvas.pixels, pixels.data(), pixels.size() * 4), 0);

    Image reloaded = {};
    ASSERT_EQ(decode_with("png", read_bytes(path), &reloaded), 0);
    ASSERT_EQ(reloaded.width, 7);
    ASSERT_EQ(reloaded.height, 5);
    EXPECT_EQ(memcmp(reloaded.pixels, pixels.data(), pixels.size() * 4), 0);
    EXPECT_EQ(reloaded.flags, canvas.flags);
    free_image(&reloaded);
    free_image(&canvas);
}

TEST_F(Encoder, JpegOfATransparentPixelIsOpaque) {
    Image canvas = make_image(1, 1, {0x00336699u});
    std::string path = in_directory("clear.jpg");
    ASSERT_EQ(save_image_with_encoder(&canvas, encoder_for("jpg"), span_of(path)), 0);
    Image reloaded = {};
    ASSERT_EQ(decode_with("jpg", read_bytes(path), &reloaded), 0);
    EXPECT_EQ(reloaded.pixels[3], 255);
    EXPECT_EQ(reloaded.flags, 0);
    // Quality 98 keeps the colour close.
    EXPECT_NEAR(reloaded.pixels[2], 0x33, 4);
    EXPECT_NEAR(reloaded.pixels[1], 0x66, 4);
    EXPECT_NEAR(reloaded.pixels[0], 0x99, 4);
    free_image(&reloaded);
    free_image(&canvas);
}

TEST_F(Encoder, OutputLongerThanFiveBytesAPixelStillSucceeds) {
    for (const char *extension : {"png", "jpg"}) {
        Image canvas = make_image(2, 2, {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u});
        CountingAllocator counter;
        PluginFileSpan out = {};
        ASSERT_EQ(encode_image(encoder_for(extension), &canvas, &out), 0) << extension;
        EXPECT_GT(out.length, 20u) << extension;  // 2 x 2 x 5 bytes was the first buffer
        mem_free(out.bytes);
        EXPECT_EQ(counter.live, 0);
        free_image(&canvas);
    }
}

TEST_F(Encoder, ABufferThatCannotBeObtainedOrGrownFailsWithNothingToFree) {
    for (const char *extension : {"png", "jpg"}) {
        // 0: the first buffer is refused; 1: the first doubling is refused.
        for (i64 fail_after : {0, 1}) {
            Image canvas = make_image(2, 2, {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u});
            CountingAllocator counter;
            counter.fail_after = fail_after;
            PluginFileSpan out = {};
            EXPECT_EQ(encode_image(encoder_for(extension), &canvas, &out), 1) << extension << fail_after;
            EXPECT_EQ(out.bytes, nullptr);
            EXPECT_EQ(counter.live, 0);
            counter.fail_after = -1;
            free_image(&canvas);
        }
    }
}

TEST_F(Encoder, UnusableImageRecordsAreRefusedBeforeAllocating) {
    u8 pixels[16] = {};
    const Image bad[] = {
        {0, 1, pixels, 16, 0, {}},       {65536, 1, pixels, 1u << 20, 0, {}}, {16385, 16384, pixels, ~0ull, 0, {}},
        {3, 3, pixels, 16, 0, {}},       // capacity below 3 x 3 x 4 bytes
        {1, 1, nullptr, 16, 0, {}},
    };
    for (const char *extension : {"png", "jpg"}) {
        const PluginEncoder *e = encoder_at(encoder_for(extension));
        for (const Image &image : bad) {
            CountingAllocator counter;
            PluginFileSpan out = {};
            EXPECT_EQ(e->encode(&image, &out), 1) << extension << " " << image.width << " x " << image.height;
            EXPECT_EQ(counter.allocations, 0);
        }
    }
}

TEST_F(Encoder, AFailedWriteReturnsTheWriteCodeTimesAThousand) {
    std::vector<u32> pixels = {0xff112233u, 0x80445566u};
    Image canvas = make_image(2, 1, pixels);
    std::string path = in_directory("missing_folder/picture.png");
    CountingAllocator counter;
    i32 result = save_image_with_encoder(&canvas, encoder_for("png"), span_of(path));
    EXPECT_EQ(result % 1000, 0);
    EXPECT_GE(result, 1000);  // the file cannot be created
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(counter.live, 0);  // the encoded bytes were released
    EXPECT_EQ(memcmp(canvas.pixels, pixels.data(), 8), 0);
    free_image(&canvas);
}

TEST_F(Encoder, AnEncoderFailureIsReturnedAsItIsAndWritesNothing) {
    Image canvas = make_image(2, 1, {0xff112233u, 0x80445566u});
    canvas.capacity = 4;  // now too small for its pixels: the encoder refuses it with 1
    std::string path = in_directory("refused.png");
    EXPECT_EQ(save_image_with_encoder(&canvas, encoder_for("png"), span_of(path)), 1);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(save_image_with_encoder(&canvas, CodecRef{0, 0}, span_of(path)), CODEC_MISSING);
    canvas.capacity = 8;
    free_image(&canvas);
}
