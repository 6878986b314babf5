// fallback_encoder through the host, and saving the canvas to a file.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include "counting_allocator.h"
#include "platform/platform.h"
#include "plugin_fixture.h"

namespace fs = std::filesystem;

// Drives images through the host's encoders and its save path, then checks the outcome by decoding
// the bytes again, by reading header fields or by looking at the file on disk. The fixture loads
// the plug-ins and gives the running test an empty directory of its own, which is deleted
// afterwards. A CountingAllocator set up around the call under test shows what was allocated or
// left behind, and can also refuse memory. The codec options and the flatten background live
// outside the fixture, so a test that changes one sets it back at its end.
class Encoder : public ::testing::Test {
protected:
    void SetUp() override {
        load_delivered_plugins();
        // The running test's name is part of the path, so tests run in parallel processes do not
        // delete each other's files.
        directory = fs::path(PELLIMO_BUILD_DIR) / "tests" /
                    (std::string("encoder_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that stopped before TearDown may have left; remove_all accepts a
        // directory that does not exist.
        fs::remove_all(directory);
        fs::create_directories(directory);
    }
    void TearDown() override { fs::remove_all(directory); }
    std::string in_directory(const char *name) { return (directory / name).string(); }
    fs::path directory;
};

static CodecRef encoder_for(const char *extension) { return find_encoder(span_from_cstr(extension)); }
static CodecRef encoder_for(Span extension) { return find_encoder(extension); }

// ASSERT_NE needs a void function and returns from this helper only, so the calling test goes on
// even if the file could not be opened.
static void write_file(const std::string &path, const std::string &text) {
    FILE *f = fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    fwrite(text.data(), 1, text.size(), f);
    fclose(f);
}

static std::string read_text(const std::string &path) {
    std::vector<u8> bytes = read_bytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Every alpha class and colour byte, so that a lost or exchanged byte shows.
static std::vector<u32> varied_pixels(i64 count) {
    std::vector<u32> pixels((size_t)count);
    u32 state = 12345;
    for (u32 &p : pixels) {
        state = state * 1103515245u + 12345u;
        p = state;
    }
    // Pixels read 0xAARRGGBB. These four guarantee a clear, an opaque, a half-transparent and an
    // almost clear pixel, whatever the generator gave.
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
    // Compared byte for byte, so colour under a low alpha must survive as well: pixel 3,
    // 0x0100ff00, has to come back with its green still 255.
    EXPECT_EQ(memcmp(reloaded.pixels, pixels.data(), pixels.size() * 4), 0);
    EXPECT_EQ(reloaded.flags, canvas.flags);
    free_image(&reloaded);
    free_image(&canvas);
}

TEST_F(Encoder, JpegFlattensTransparencyOverTheBackgroundAndLeavesTheCanvasAlone) {
    // Blocks of 8 x 8, so that each centre keeps its colour through JPEG: an
    // erased area, half-transparent red, opaque green, a faint black shadow.
    const u32 blocks[4] = {0x00336699u, 0x80ff0000u, 0xff00ff00u, 0x01000000u};
    std::vector<u32> pixels(32 * 8);
    // Columns 0 to 7 take the first colour, 8 to 15 the second, and so on, over all eight rows.
    for (i64 y = 0; y < 8; y++)
        for (i64 x = 0; x < 32; x++) pixels[(size_t)(y * 32 + x)] = blocks[x / 8];
    struct Case {
        u32 background;
        u32 expected[4];
    };
    // Expected colour is (colour * alpha + background * (255 - alpha)) / 255 per channel.
    // Half-transparent red over white gives green 255 * 127 / 255 = 127, or 0x7f; over 0x204080
    // its red is (255 * 128 + 32 * 127) / 255 = 144, or 0x90. Black at alpha 1 over white gives
    // 254, or 0xfe.
    const Case cases[] = {
        {SAVE_FLATTEN_WHITE, {0xffffffu, 0xff7f7fu, 0x00ff00u, 0xfefefeu}},
        {0x00204080u, {0x204080u, 0x902040u, 0x00ff00u, 0x204080u}},  // colour 2, its alpha ignored
    };
    for (const Case &c : cases) {
        // The background is a setting of the save code, not an argument of the save, so it has to
        // be in place before the call.
        save_set_flatten_background(c.background);
        Image canvas = make_image(32, 8, pixels);
        std::string path = in_directory("flat.JPG");
        ASSERT_EQ(save_image_with_encoder(&canvas, encoder_for("JPG"), span_of(path)), 0);
        EXPECT_TRUE(save_take_flattened());
        EXPECT_FALSE(save_take_flattened());  // said once
        // Flattening belongs to the file alone: the canvas must still hold its alpha, or a later
        // save as PNG would lose it.
        EXPECT_EQ(memcmp(canvas.pixels, pixels.data(), pixels.size() * 4), 0);
        Image reloaded = {};
        ASSERT_EQ(decode_with("jpg", read_bytes(path), &reloaded), 0);
        EXPECT_EQ(reloaded.flags, 0);
        for (int b = 0; b < 4; b++) {
            u32 got;
            // Takes the pixel in row 4 and column b * 8 + 4, near the middle of its block and away
            // from the edges where JPEG mixes colours. For block 1 that is pixel 128 + 12 = 140,
            // at byte 560.
            memcpy(&got, reloaded.pixels + (4 * 32 + b * 8 + 4) * 4, 4);
            // Blue, green and red in turn. The tolerance of 6 allows for JPEG's rounding and is
            // small enough to tell the two backgrounds apart.
            for (int shift : {0, 8, 16})
                EXPECT_NEAR((int)(got >> shift & 255), (int)(c.expected[b] >> shift & 255), 6)
                    << "block " << b << " over " << std::hex << c.background;
        }
        free_image(&reloaded);
        free_image(&canvas);
    }
    // The setting outlasts this test within the process, so white is put back for the saves that
    // follow.
    save_set_flatten_background(SAVE_FLATTEN_WHITE);
    // An opaque picture as JPEG, and transparency in a format that keeps it: nothing flattened.
    Image opaque = make_image(1, 1, {0xff336699u}), clear = make_image(1, 1, {0x00336699u});
    ASSERT_EQ(save_image_with_encoder(&opaque, encoder_for("jpg"), span_of(in_directory("o.jpg"))), 0);
    EXPECT_FALSE(save_take_flattened());
    ASSERT_EQ(save_image_with_encoder(&clear, encoder_for("png"), span_of(in_directory("c.png"))), 0);
    EXPECT_FALSE(save_take_flattened());
    free_image(&opaque);
    free_image(&clear);
}

TEST_F(Encoder, OutputLongerThanFiveBytesAPixelStillSucceeds) {
    for (const char *extension : {"png", "jpg", "bmp", "gif"}) {
        // With four pixels the fixed parts of a file outweigh its pixel data: a PNG's signature
        // and IHDR chunk alone take 33 bytes. The output buffer therefore has to grow.
        Image canvas = make_image(2, 2, {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u});
        CountingAllocator counter;
        PluginFileSpan out = {};
        ASSERT_EQ(encode_image(encoder_for(extension), &canvas, &out), 0) << extension;
        EXPECT_GT(out.length, 20u) << extension;  // 2 x 2 x 5 bytes was the first buffer
        mem_free(out.bytes);
        // Checked before the canvas is freed, since the canvas was made before the counter and is
        // no part of its balance.
        EXPECT_EQ(counter.live, 0);
        free_image(&canvas);
    }
}

TEST_F(Encoder, ABufferThatCannotBeObtainedOrGrownFailsWithNothingToFree) {
    for (const char *extension : {"png", "jpg", "bmp", "gif"}) {
        // Every allocation in turn is refused (the working copies, the tables,
        // the output and its growth); once all succeed, so does the encode.
        bool succeeded = false;
        // An encoder that allocates three times fails at 0, 1 and 2 and succeeds at 3, which ends
        // the loop. The bound leaves room for 11 allocations; an encoder that needs more would
        // fail the check on succeeded and calls for a higher bound.
        for (i64 fail_after = 0; fail_after < 12 && !succeeded; fail_after++) {
            Image canvas = make_image(2, 2, {0x12345678u, 0x9abcdef0u, 0x0fedcba9u, 0x87654321u});
            CountingAllocator counter;
            counter.fail_after = fail_after;
            PluginFileSpan out = {};
            i32 result = encode_image(encoder_for(extension), &canvas, &out);
            // Refusing the very first allocation has to fail. An encoder that took its memory past
            // the counter would succeed here, and the loop would then prove nothing.
            if (fail_after == 0) {
                EXPECT_EQ(result, 1) << extension;
            }
            if (result == 0) {
                succeeded = true;
                mem_free(out.bytes);
            } else {
                EXPECT_EQ(result, 1) << extension << fail_after;
                // A failed encode hands over no buffer, so a caller frees out.bytes only after a
                // result of 0.
                EXPECT_EQ(out.bytes, nullptr);
            }
            EXPECT_EQ(counter.live, 0) << extension << fail_after;
            counter.fail_after = -1;
            free_image(&canvas);
        }
        EXPECT_TRUE(succeeded) << extension;
    }
}

TEST_F(Encoder, ABmpOrGifSaveWithoutMemoryKeepsTheOldFile) {
    for (const char *name : {"old.bmp", "old.gif", "flat.jpg"}) {
        std::string path = in_directory(name);
        write_file(path, "the old picture");
        // The first pixel is half-transparent, so the JPEG save has flattening to do as well.
        Image canvas = make_image(2, 1, {0x80112233u, 0xff445566u});
        {
            // The inner block ends the counter, and with it the refusals, before the file is read
            // back.
            CountingAllocator counter;
            counter.fail_after = 0;
            i32 result = save_image_with_encoder(&canvas, encoder_for(path_extension(span_of(path))), span_of(path));
            // Either code will do: 1, which the encoders return in the test above, or the host's
            // CODEC_NO_MEMORY.
            EXPECT_TRUE(result == 1 || result == CODEC_NO_MEMORY) << name << " " << result;
            EXPECT_EQ(counter.live, 0) << name;
        }
        // A save that opened the file for writing before it had the encoded bytes would have
        // emptied it by now.
        EXPECT_EQ(read_text(path), "the old picture") << name;
        free_image(&canvas);
    }
}

// A file's bytes after an encode through the host, read back with the decoder.
static Image encode_and_decode(const char *extension, Image *canvas, std::vector<u8> *file = nullptr) {
    PluginFileSpan out = {};
    EXPECT_EQ(encode_image(encoder_for(extension), canvas, &out), 0) << extension;
    std::vector<u8> bytes(out.bytes, out.bytes + out.length);
    mem_free(out.bytes);
    Image back = {};
    EXPECT_EQ(decode_with(extension, bytes, &back), 0) << extension;
    if (file) *file = bytes;
    return back;
}

// i counts pixels row by row and is not checked against the size. memcpy reads the four bytes
// without assuming that they are aligned for a u32.
static u32 pixel_at(const Image &image, i64 i) {
    u32 v;
    memcpy(&v, image.pixels + i * 4, 4);
    return v;
}

TEST_F(Encoder, BmpKeepsEveryPixelIn32BitsWithAlphaAnd24WhenOpaque) {
    std::vector<u32> with_alpha = varied_pixels(5 * 3);
    std::vector<u32> opaque = varied_pixels(5 * 3);
    // Same colours as with_alpha, only the alpha differs, so alpha alone must decide the layout.
    for (u32 &p : opaque) p |= 0xff000000u;
    struct Case {
        const std::vector<u32> *pixels;
        // Bits per pixel and the length of the info header. Both fit in the low byte of their
        // little-endian fields, so one byte is compared, at offsets 28 and 14.
        u32 bits, header;
    };
    // Width 5: 24-bit rows of 15 bytes are padded to 16.
    for (const Case &c : {Case{&with_alpha, 32, 108}, Case{&opaque, 24, 40}}) {
        Image canvas = make_image(5, 3, *c.pixels);
        std::vector<u8> file;
        Image back = encode_and_decode("bmp", &canvas, &file);
        ASSERT_GE(file.size(), 30u);
        EXPECT_EQ(file[28], c.bits);
        EXPECT_EQ(file[14], c.header);
        // With alpha: 14 + 108 + 20 * 3 = 182 bytes. Opaque: 14 + 40 + 16 * 3 = 102 bytes.
        EXPECT_EQ(file.size(), 14 + c.header + (c.bits == 32 ? 5 * 4 : 16) * 3);
        ASSERT_EQ(back.width, 5);
        ASSERT_EQ(back.height, 3);
        EXPECT_EQ(memcmp(back.pixels, c.pixels->data(), c.pixels->size() * 4), 0) << c.bits;
        free_image(&back);
        free_image(&canvas);
    }
}

TEST_F(Encoder, GifOfFewColoursKeepsThemExactlyWithOneBitOfAlpha) {
    // 256 colours at random, so the string table fills and starts again many
    // times; then 255 colours and transparency, the most that leaves an index free.
    std::vector<u32> palette(256);
    // The product wraps at 32 bits and its upper 24 bits become the colour, which spreads the 256
    // entries widely: entry 0 is black, entry 1 is 0xff9e3779.
    for (u32 i = 0; i < 256; i++) palette[i] = 0xff000000u | (i * 0x9e3779b1u >> 8);
    for (bool transparent : {false, true}) {
        std::vector<u32> pixels(300 * 200);
        u32 state = 7;
        for (u32 &p : pixels) {
            state = state * 1103515245u + 12345u;
            // The low bits of this generator repeat after short periods, so the upper half picks
            // the colour. With transparency, entry 255 stays unused.
            u32 k = (state >> 16) % (transparent ? 255 : 256);
            p = palette[k];
        }
        if (transparent) {
            pixels[0] = 0x00123456u;   // clear
            pixels[1] = 0x7f00ff00u;   // below half: clear
            // Alpha becomes exactly 128, the lowest that counts as opaque, and the colour stays
            // one of the palette's, so no 256th colour appears.
            pixels[2] = palette[3] & 0x80ffffffu;  // half or more: opaque, its colour kept
        }
        Image canvas = make_image(300, 200, pixels);
        Image back = encode_and_decode("gif", &canvas);
        ASSERT_EQ(back.width, 300);
        ASSERT_EQ(back.height, 200);
        for (i64 i = 0; i < 300 * 200; i++) {
            u32 want = pixels[(size_t)i], got = pixel_at(back, i);
            // For a clear pixel only the alpha is compared; the colour beneath it may change.
            if ((want >> 24) < 128) {
                ASSERT_EQ(got >> 24, 0u) << i;
            } else {
                ASSERT_EQ(got, want | 0xff000000u) << i;
            }
        }
        free_image(&back);
        free_image(&canvas);
    }
}

TEST_F(Encoder, GifOfAPhotographStaysWithinThePalettesError) {
    // A smooth field of some 16000 colours: every one must land near its own.
    const i64 w = 128, h = 128;
    std::vector<u32> pixels((size_t)(w * h));
    // Red follows x, green follows y and blue their sum: pixel (10, 20) is 0xff14281e.
    for (i64 y = 0; y < h; y++)
        for (i64 x = 0; x < w; x++)
            pixels[(size_t)(y * w + x)] = 0xff000000u | (u32)(x * 2) << 16 | (u32)(y * 2) << 8 | (u32)((x + y) & 255);
    for (i64 dither : {0, 1}) {
        ASSERT_TRUE(host_set_option(SPAN_LITERAL("gif_dither"), dither));
        Image canvas = make_image(w, h, pixels);
        Image back = encode_and_decode("gif", &canvas);
        double total = 0;
        int worst = 0;
        for (i64 i = 0; i < w * h; i++) {
            u32 a = pixels[(size_t)i], b = pixel_at(back, i);
            ASSERT_EQ(b >> 24, 255u);
            for (int shift : {0, 8, 16}) {
                int e = std::abs((int)((a >> shift) & 255) - (int)((b >> shift) & 255));
                total += e;
                worst = std::max(worst, e);
            }
        }
        double mean = total / (double)(w * h * 3);
        // Dithering passes a pixel's error on to its neighbours, which keeps areas true but moves
        // single pixels further, hence the looser mean and no limit on the worst pixel.
        EXPECT_LT(mean, dither ? 6.0 : 4.5) << dither;
        if (!dither) {
            EXPECT_LT(worst, 20);
        }
        free_image(&back);
        free_image(&canvas);
    }
    host_set_option(SPAN_LITERAL("gif_dither"), 1);
}

TEST_F(Encoder, TheJpegQualityOptionDecidesTheFileSize) {
    const i64 w = 64, h = 64;
    // Noise has detail at all frequencies, so a finer quantisation has more to store and the size
    // must rise strictly with the quality.
    std::vector<u32> pixels = varied_pixels(w * h);
    for (u32 &p : pixels) p |= 0xff000000u;
    Image canvas = make_image(w, h, pixels);
    u64 previous = 0;
    for (i64 quality : {20, 60, 92, 100}) {
        ASSERT_TRUE(host_set_option(SPAN_LITERAL("jpeg_quality"), quality));
        PluginFileSpan out = {};
        ASSERT_EQ(encode_image(encoder_for("jpg"), &canvas, &out), 0);
        EXPECT_GT(out.length, previous) << quality;
        previous = out.length;
        mem_free(out.bytes);
    }
    host_set_option(SPAN_LITERAL("jpeg_quality"), HOST_JPEG_QUALITY_DEFAULT);
    free_image(&canvas);
}

TEST_F(Encoder, UnusableImageRecordsAreRefusedBeforeAllocating) {
    u8 pixels[16] = {};
    // Each record has one fault. 65536 x 1 needs 262144 bytes and has room for 1 << 20, so its
    // width is the reason; 16385 x 16384 is just above 2^28 pixels, and its capacity is the
    // largest possible. The array really holds 16 bytes, so these must be refused before pixels
    // are read.
    const Image bad[] = {
        {0, 1, pixels, 16, 0, {}},       {65536, 1, pixels, 1u << 20, 0, {}}, {16385, 16384, pixels, ~0ull, 0, {}},
        {3, 3, pixels, 16, 0, {}},       // capacity below 3 x 3 x 4 bytes
        {1, 1, nullptr, 16, 0, {}},
    };
    for (const char *extension : {"png", "jpg", "bmp", "gif"}) {
        const PluginEncoder *e = encoder_at(encoder_for(extension));
        for (const Image &image : bad) {
            CountingAllocator counter;
            PluginFileSpan out = {};
            // Calls the encoder itself instead of encode_image, so its own checks have to catch
            // the record.
            EXPECT_EQ(e->encode(&image, &out), 1) << extension << " " << image.width << " x " << image.height;
            EXPECT_EQ(counter.allocations, 0);
        }
    }
}

TEST_F(Encoder, AFailedWriteReturnsTheWriteCodeAndTheSystemsReason) {
    std::vector<u32> pixels = {0xff112233u, 0x80445566u};
    Image canvas = make_image(2, 1, pixels);
    // Nothing creates missing_folder, so the encode succeeds and the save fails only on opening
    // the file.
    std::string path = in_directory("missing_folder/picture.png");
    CountingAllocator counter;
    i32 result = save_image_with_encoder(&canvas, encoder_for("png"), span_of(path));
    EXPECT_EQ(result, 1 * SAVE_WRITE_CODE_SCALE + FILE_ERROR_NOT_FOUND);  // the file cannot be created
    EXPECT_FALSE(fs::exists(path));
    EXPECT_EQ(counter.live, 0);  // the encoded bytes were released
    EXPECT_EQ(memcmp(canvas.pixels, pixels.data(), 8), 0);
    free_image(&canvas);
}

TEST_F(Encoder, AnEncoderFailureIsReturnedAsItIsAndWritesNothing) {
    Image canvas = make_image(2, 1, {0xff112233u, 0x80445566u});
    // Two pixels need 2 * 1 * 4 = 8 bytes.
    canvas.capacity = 4;  // now too small for its pixels: the encoder refuses it with 1
    std::string path = in_directory("refused.png");
    EXPECT_EQ(save_image_with_encoder(&canvas, encoder_for("png"), span_of(path)), 1);
    EXPECT_FALSE(fs::exists(path));
    // A reference with plug-in 0 names no encoder, and the save reports that with a code of its
    // own.
    EXPECT_EQ(save_image_with_encoder(&canvas, CodecRef{0, 0}, span_of(path)), CODEC_MISSING);
    // Restores the true size, so that the image is freed with a record that matches its pixels.
    canvas.capacity = 8;
    free_image(&canvas);
}
