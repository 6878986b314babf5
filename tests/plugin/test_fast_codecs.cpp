// fast_codecs through the host: real photographs against the reference
// libraries, what each encoder writes, and how bad input fails.
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <tiffio.h>
#include <webp/decode.h>
#include <webp/encode.h>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <unistd.h>
#include "counting_allocator.h"
#include "plugin_fixture.h"
#include "png_reference.h"

// Checks the fast plug-in's codecs against libpng, libjpeg, libwebp and libtiff, used either as a
// second decoder or, for TIFF, as the writer of the input. File bytes go through decode_with into
// a host image, and rgba_of turns that into the byte order the libraries produce, so whole
// pictures can be compared. In the other direction encode_with picks an encoder of plug-in 1, the
// place where the fixture's load is expected to put it, and returns a copy of its output. The last
// tests feed in damaged and wrongly named files.
class FastCodecs : public ::testing::Test {
protected:
    void SetUp() override { load_fast_plugin(); }
};

// Photographs from a Debian package (tools/install-deps.sh installs it for the tests).
static std::string photo(const char *name) {
    return std::string("/usr/lib/python3/dist-packages/skimage/data/") + name;
}

// R, G, B, A bytes of a host image (which keeps B, G, R, A).
static std::vector<u8> rgba_of(const Image &image) {
    std::vector<u8> out(image.pixels, image.pixels + image.width * image.height * 4);
    for (size_t i = 0; i < out.size(); i += 4) std::swap(out[i], out[i + 2]);
    return out;
}

static bool jpeg_reference(const std::vector<u8> &file, std::vector<u8> *rgba, u32 *width, u32 *height) {
    // The manager must stay the first member: libjpeg hands back only a pointer to it, and the
    // handler casts that to Error to reach the jump buffer.
    struct Error {
        jpeg_error_mgr manager;
        jmp_buf fail;
    } error;
    jpeg_decompress_struct info;
    info.err = jpeg_std_error(&error.manager);
    // libjpeg's standard error_exit ends the process. This one jumps back into the function, so a
    // bad file becomes a return value of false.
    error.manager.error_exit = [](j_common_ptr i) { longjmp(((Error *)i->err)->fail, 1); };
    // Gives 0 when first reached and 1 after a jump from the handler. It has to come before the
    // library calls that may fail.
    if (setjmp(error.fail)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), (unsigned long)file.size());
    jpeg_read_header(&info, TRUE);
    // Must stand between the two calls: jpeg_read_header sets a default output format, and
    // jpeg_start_decompress fixes the one in use. The RGBA format is an extension of
    // libjpeg-turbo; grey files are expanded to it too, with alpha 255.
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    *width = info.output_width, *height = info.output_height;
    // The output size is settled by jpeg_start_decompress, so the buffer cannot be sized earlier.
    // The cast makes the product a size_t before it can overflow 32 bits.
    rgba->resize((size_t)*width * *height * 4);
    while (info.output_scanline < info.output_height) {
        // jpeg_read_scanlines advances output_scanline, so the row address is worked out anew on
        // each pass; that advance is also what ends the loop.
        JSAMPROW row = rgba->data() + (size_t)info.output_scanline * *width * 4;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// The ASSERTs leave this helper only, so one bad picture does not keep the caller from trying the
// rest.
static void expect_decodes_like(const char *extension, const std::string &path,
                                bool (*reference)(const std::vector<u8> &, std::vector<u8> *, u32 *, u32 *)) {
    std::vector<u8> bytes = read_bytes(path);
    // Catches a photograph that is not installed, which would otherwise look like a decoder
    // failure.
    ASSERT_FALSE(bytes.empty()) << path;
    std::vector<u8> expected;
    u32 width = 0, height = 0;
    ASSERT_TRUE(reference(bytes, &expected, &width, &height)) << path;
    Image image = {};
    ASSERT_EQ(decode_with(extension, bytes, &image), 0) << path;
    ASSERT_EQ(image.width, (i64)width) << path;
    ASSERT_EQ(image.height, (i64)height) << path;
    // Exact equality for JPEG as well: the plug-in has to round its transform and colour
    // conversion just as libjpeg does.
    EXPECT_TRUE(rgba_of(image) == expected) << path;
    free_image(&image);
}

TEST_F(FastCodecs, PhotographsDecodeLikeTheReferenceLibraries) {
    for (const char *name : {"astronaut.png", "chelsea.png", "coffee.png", "motorcycle_left.png", "camera.png",
                             "palette_color.png", "page.png"})
        expect_decodes_like("png", photo(name), reference_decode);
    for (const char *name : {"hubble_deep_field.jpg", "rocket.jpg", "retina.jpg"})
        expect_decodes_like("jpg", photo(name), jpeg_reference);
    // Baseline, progressive and grey JPEGs of the decoder tests.
    for (const char *name : {"baseline.jpg", "progressive.jpg", "gray.jpg"})
        expect_decodes_like("jpg", source_path(std::string("tests/data/codec/") + name), jpeg_reference);
}

// A photograph in host order and the R, G, B, A bytes of it.
static Image photo_image(const char *name, std::vector<u8> *rgba) {
    Image image = {};
    EXPECT_EQ(decode_with("png", read_bytes(photo(name)), &image), 0);
    *rgba = rgba_of(image);
    return image;
}

static std::vector<u8> encode_with(const char *extension, Image *image, const char *name = nullptr) {
    CodecRef ref = {};
    // Walks plug-in 1 until encoder_at returns null. A later match replaces an earlier one, so
    // without a name the last encoder for the extension is used. Two encoders share webp, which is
    // why the WebP calls pass a name. Extension and name are read by their stored lengths, not up
    // to a terminator.
    for (u8 e = 0; const PluginEncoder *encoder = encoder_at(CodecRef{1, e}); e++)
        if (std::string(encoder->extension, encoder->extension_length) == extension &&
            (!name || std::string(encoder->name, encoder->name_length) == name))
            ref = CodecRef{1, e};
    // A reference left at plug-in 0 means that nothing matched.
    EXPECT_NE(ref.plugin, 0) << extension;
    PluginFileSpan out = {};
    EXPECT_EQ(encode_image(ref, image, &out), 0) << extension;
    // Copies the output, so that the buffer can go back to the host's allocator at once.
    std::vector<u8> bytes(out.bytes, out.bytes + out.length);
    mem_free(out.bytes);
    return bytes;
}

TEST_F(FastCodecs, PngKeepsEveryPixelInTheSmallestLayout) {
    std::vector<u8> rgba;
    Image colour = photo_image("astronaut.png", &rgba);
    // An opaque photograph, a grey one, with partial alpha, a few colours with
    // a transparent one, and a picture of one pixel; below eight bits, rows
    // 13 pixels wide end inside a byte.
    Image grey = photo_image("camera.png", &rgba), one = make_image(1, 1, {0x80123456});
    std::vector<u32> pixels(64 * 48), greys(64 * 48), colours(64 * 48);
    for (size_t i = 0; i < pixels.size(); i++) {
        // The multiplier is odd, so the low 24 bits differ in all 3072 pixels: too many colours
        // for a palette, and with varying alpha only RGBA is left.
        pixels[i] = (u32)(i * 2654435761u) | (u32)(i % 256) << 24;
        // 251 greys with two alphas make 502 combinations, more than a palette of 256 can hold, so
        // grey with alpha is the smallest layout.
        greys[i] = (u32)(i % 251) * 0x010101u | (u32)(i % 7 ? 255 : 64) << 24;
        // Nine opaque colours and one clear make ten, which need four bits of palette index.
        colours[i] = i % 5 ? 0xff0000ffu + (u32)(i % 9) * 0x1100 : 0;
    }
    Image translucent = make_image(64, 48, pixels), few = make_image(64, 48, colours);
    Image grey_alpha = make_image(64, 48, greys);
    // Opaque greys of 2, 4 and 16 steps, greys off the steps, and three colours.
    auto small = [](u32 (*pixel)(u32 i)) {
        std::vector<u32> p(13 * 7);
        for (u32 i = 0; i < p.size(); i++) p[i] = pixel(i * 7 % 19);
        return make_image(13, 7, p);
    };
    Image black_white = small([](u32 i) { return i % 2 ? 0xffffffffu : 0xff000000u; });
    // Two-bit grey expands in steps of 255 / 3 = 85, so these values fit it exactly; four-bit grey
    // below has steps of 255 / 15 = 17.
    Image four_greys = small([](u32 i) { return 0xff000000u | (i % 4) * 85 * 0x010101u; });
    Image sixteen_greys = small([](u32 i) { return 0xff000000u | (i % 16) * 17 * 0x010101u; });
    // Greys 0 to 4 match no shallower grey depth. As a palette, five colours need three bits, and
    // the next depth PNG allows is four.
    Image off_steps = small([](u32 i) { return 0xff000000u | (i % 5) * 0x010101u; });
    Image three = small([](u32 i) { return i % 3 == 0 ? 0xffff0000u : i % 3 == 1 ? 0x8000ff00u : 0u; });
    // PNG's colour types: 0 is grey, 2 RGB, 3 palette, 4 grey with alpha and 6 RGBA. Depth is in
    // bits per sample, or per index for a palette.
    struct Case {
        Image *image;
        u8 colour_type, bit_depth;
    } cases[] = {{&colour, 2, 8},      {&grey, 0, 8},          {&translucent, 6, 8},   {&few, 3, 4},
                 {&grey_alpha, 4, 8},  {&one, 3, 1},           {&black_white, 0, 1},   {&four_greys, 0, 2},
                 {&sixteen_greys, 0, 4}, {&off_steps, 3, 4},   {&three, 3, 2}};
    for (const Case &c : cases) {
        // Taken before the encode, so a canvas left changed by the encoder cannot hide a wrong
        // file.
        std::vector<u8> source = rgba_of(*c.image);
        std::vector<u8> png = encode_with("png", c.image);
        // Signature and IHDR chunk take 8 + 25 = 33 bytes. Within them the bit depth is byte 24
        // and the colour type byte 25.
        ASSERT_GT(png.size(), 33u);
        EXPECT_EQ(png[25], c.colour_type) << c.image->width;
        EXPECT_EQ(png[24], c.bit_depth) << c.image->width;
        // libpng reads back exactly the picture...
        std::vector<u8> expected;
        u32 w = 0, h = 0;
        ASSERT_TRUE(reference_decode(png, &expected, &w, &h));
        EXPECT_TRUE(expected == source) << c.image->width;
        // ...and so does the plug-in itself.
        Image back = {};
        ASSERT_EQ(decode_with("png", png, &back), 0);
        EXPECT_TRUE(rgba_of(back) == source) << c.image->width;
        EXPECT_EQ(back.flags, c.image->flags) << c.image->width;
        free_image(&back);
        free_image(c.image);
    }
}

TEST_F(FastCodecs, JpegIsWrittenWithFullChromaAndNoAlpha) {
    std::vector<u8> rgba;
    Image image = photo_image("coffee.png", &rgba);
    ASSERT_TRUE(host_set_option(SPAN_LITERAL("jpeg_quality"), 98));
    std::vector<u8> jpeg = encode_with("jpg", &image);
    host_set_option(SPAN_LITERAL("jpeg_quality"), HOST_JPEG_QUALITY_DEFAULT);
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, jpeg.data(), (unsigned long)jpeg.size());
    ASSERT_EQ(jpeg_read_header(&info, TRUE), JPEG_HEADER_OK);
    // Sampling factors of 1 throughout mean that chroma is stored at full resolution. They are
    // known once the header is read, so no decompression is started.
    for (int c = 0; c < info.num_components; c++) {
        EXPECT_EQ(info.comp_info[c].h_samp_factor, 1);
        EXPECT_EQ(info.comp_info[c].v_samp_factor, 1);
    }
    jpeg_destroy_decompress(&info);
    Image back = {};
    ASSERT_EQ(decode_with("jpg", jpeg, &back), 0);
    std::vector<u8> decoded = rgba_of(back);
    double error_sum = 0;
    for (size_t i = 0; i < rgba.size(); i++) {
        // Alpha bytes must be exactly 255 and stay out of the sum, so they cannot flatter the
        // mean.
        if (i % 4 == 3) ASSERT_EQ(decoded[i], 255);
        else error_sum += std::abs((int)decoded[i] - (int)rgba[i]);
    }
    // Three bytes in four are colour, so the sum is divided by that many samples.
    EXPECT_LT(error_sum / (rgba.size() * 3 / 4), 1.5);  // quality 98
    free_image(&back);
    free_image(&image);
}

TEST_F(FastCodecs, WebpSavesAndReopensLosslesslyOrCloseToIt) {
    std::vector<u32> pixels(40 * 30);
    // Two pixels in three are opaque, and the rest get varying alpha, so the lossless file has to
    // carry both kinds.
    for (size_t i = 0; i < pixels.size(); i++) pixels[i] = (u32)(i * 2246822519u) | (u32)(i % 3 ? 255 : i % 256) << 24;
    Image image = make_image(40, 30, pixels);
    std::vector<u8> lossless = encode_with("webp", &image, "WebP");
    Image back = {};
    ASSERT_EQ(decode_with("webp", lossless, &back), 0);
    EXPECT_TRUE(rgba_of(back) == rgba_of(image));
    EXPECT_EQ(back.flags, image.flags);
    free_image(&back);
    free_image(&image);

    std::vector<u8> rgba;
    Image photograph = photo_image("chelsea.png", &rgba);
    std::vector<u8> lossy = encode_with("webp", &photograph, "WebP lossy");
    // An eighth of four bytes a pixel is under four bits a pixel, which shows that the lossy
    // encoder was the one used.
    EXPECT_LT(lossy.size(), rgba.size() / 8);
    ASSERT_EQ(decode_with("webp", lossy, &back), 0);
    int width = 0, height = 0;
    // A lossy file cannot be compared with the original photograph, so libwebp decodes the same
    // bytes as the reference. Its buffer comes from libwebp and goes back through WebPFree.
    u8 *reference = WebPDecodeRGBA(lossy.data(), lossy.size(), &width, &height);
    ASSERT_NE(reference, nullptr);
    EXPECT_TRUE(rgba_of(back) == std::vector<u8>(reference, reference + (size_t)width * height * 4));
    WebPFree(reference);
    free_image(&back);
    free_image(&photograph);
}

// A TIFF written by libtiff to a scratch file: RGBA with unassociated alpha
// in strips of rows, bottom-to-top orientation.
static std::vector<u8> tiff_file(const std::vector<u8> &rgba, u32 width, u32 height) {
    char path[] = "/tmp/pellimo_tiff_XXXXXX";
    // mkstemp writes the chosen name into path, so path must be a writable array. Only the name is
    // needed: the descriptor is closed and TIFFOpen opens the file again.
    int fd = mkstemp(path);
    EXPECT_GE(fd, 0);
    close(fd);
    TIFF *tiff = TIFFOpen(path, "w");
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tiff, TIFFTAG_ORIENTATION, ORIENTATION_BOTLEFT);
    u16 extra = EXTRASAMPLE_UNASSALPHA;
    TIFFSetField(tiff, TIFFTAG_EXTRASAMPLES, 1, &extra);
    // Bottom-left orientation puts the lowest row first in the file, so rows are written in
    // reverse: with 16 rows, scanline 0 holds row 15. A decoder that ignores the orientation
    // returns the picture upside down.
    for (u32 y = 0; y < height; y++)
        TIFFWriteScanline(tiff, (void *)(rgba.data() + (size_t)(height - 1 - y) * width * 4), y, 0);
    // Closing writes out the directory and remaining strips, so the file may be read only after
    // this.
    TIFFClose(tiff);
    std::vector<u8> bytes = read_bytes(path);
    unlink(path);
    return bytes;
}

TEST_F(FastCodecs, TiffOpensWithItsOrientationAndTransparency) {
    std::vector<u8> rgba;
    Image photograph = photo_image("chelsea.png", &rgba);
    // Opaque pixels come back exactly; translucent ones within the rounding
    // of libtiff's premultiplied colours.
    for (size_t i = 0; i < 64; i++) rgba[i * 4 + 3] = (u8)(i * 4);
    std::vector<u8> tiff = tiff_file(rgba, (u32)photograph.width, (u32)photograph.height);
    Image back = {};
    ASSERT_EQ(decode_with("tif", tiff, &back), 0);
    ASSERT_EQ(back.width, photograph.width);
    std::vector<u8> decoded = rgba_of(back);
    int worst = 0;
    for (size_t i = 0; i < rgba.size(); i++) {
        // Setting the two low bits gives the index of the same pixel's alpha byte: byte 9 belongs
        // to the pixel whose alpha is byte 11.
        int alpha = rgba[i | 3];
        int d = std::abs((int)decoded[i] - (int)rgba[i]);
        // Dividing by alpha magnifies a rounding step by 255 / alpha, about 4 at alpha 64, which
        // is where the limit of 4 comes from. Below that the colours are too coarse to judge and
        // are skipped.
        if (alpha == 255) ASSERT_EQ(d, 0) << i;
        else if (alpha >= 64 && d > worst) worst = d;
    }
    EXPECT_LE(worst, 4);
    EXPECT_EQ(back.flags, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA);
    free_image(&back);
    free_image(&photograph);
}

// The checksum of a PNG chunk's type and data.
static u32 png_crc(const u8 *p, size_t n) {
    u32 c = 0xffffffffu;
    for (size_t i = 0; i < n; i++) {
        c ^= p[i];
        for (int k = 0; k < 8; k++) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return ~c;
}

TEST_F(FastCodecs, BadFilesAreRefusedWithACodeAndLeaveNothingBehind) {
    std::vector<u8> rgba;
    Image photograph = photo_image("coffee.png", &rgba);
    std::vector<u8> png = encode_with("png", &photograph), jpeg = encode_with("jpg", &photograph);
    std::vector<u8> webp = encode_with("webp", &photograph, "WebP");
    free_image(&photograph);
    std::vector<u8> corrupt_crc = png;
    corrupt_crc[40] ^= 1;  // inside the IDAT data
    std::vector<u8> interlaced = read_bytes(source_path("tests/data/pngsuite/primary/basi2c08.png"));
    std::vector<u8> tiff = tiff_file(std::vector<u8>(16 * 16 * 4, 200), 16, 16);
    // A header promising 100000 x 100000 pixels and nothing else.
    std::vector<u8> huge = read_bytes(source_path("tests/data/pngsuite/primary/basn2c08.png"));
    // Width is at bytes 16 to 19 and height at 20 to 23, high byte first; 0x000186a0 is 100000.
    huge[16] = huge[20] = 0, huge[17] = huge[21] = 1, huge[18] = huge[22] = 0x86, huge[19] = huge[23] = 0xa0;
    // Covers the type and data of IHDR, 4 + 13 bytes from offset 12, and is stored at 29. With a
    // matching checksum the file is refused for its size, code 2, and not as damaged, code 1.
    u32 crc = png_crc(&huge[12], 17);
    for (int i = 0; i < 4; i++) huge[29 + i] = (u8)(crc >> (24 - 8 * i));
    // The scan's data stops at the end marker halfway through the picture.
    std::vector<u8> early_end(jpeg.begin(), jpeg.begin() + (long)jpeg.size() / 2);
    early_end.push_back(0xff), early_end.push_back(0xd9);
    // The same small file declaring 16384 x 16384 pixels in its frame.
    std::vector<u8> bomb = jpeg;
    // Finds the first baseline or progressive frame marker. After the marker come two bytes of
    // length and one of precision, then the height at i + 5 and the width at i + 7; 0x4000 is
    // 16384.
    for (size_t i = 2; i + 9 < bomb.size(); i++)
        if (bomb[i] == 0xff && (bomb[i + 1] == 0xc0 || bomb[i + 1] == 0xc2)) {
            bomb[i + 5] = bomb[i + 7] = 0x40, bomb[i + 6] = bomb[i + 8] = 0;
            break;
        }
    struct Case {
        const char *what;
        std::vector<u8> bytes;
        // In this table 4 goes with PNG, JPEG and WebP data that ends too soon, 1 with the cut
        // TIFF and the bad checksum, and 2 with a picture over the limits.
        i32 code;
    } cases[] = {
        {"PNG cut in its image data", std::vector<u8>(png.begin(), png.begin() + (long)png.size() / 2), 4},
        {"interlaced PNG cut short", std::vector<u8>(interlaced.begin(), interlaced.end() - 20), 4},
        {"JPEG cut in its scan", std::vector<u8>(jpeg.begin(), jpeg.begin() + (long)jpeg.size() / 2), 4},
        {"WebP cut short", std::vector<u8>(webp.begin(), webp.begin() + (long)webp.size() / 2), 4},
        {"TIFF cut in its strips", std::vector<u8>(tiff.begin(), tiff.begin() + 40), 1},
        {"JPEG of its first marker alone", std::vector<u8>(jpeg.begin(), jpeg.begin() + 3), 4},
        {"JPEG whose scan ends at the end marker", early_end, 4},
        {"JPEG far too short for its frame", bomb, 4},
        {"PNG with a damaged checksum", corrupt_crc, 1},
        {"PNG too big for the limits", huge, 2},
    };
    for (Case &c : cases) {
        CountingAllocator counter;
        Image out;
        // A pattern that no decoder would leave by chance, so that any write to the record shows
        // in the comparison with before.
        memset(&out, 0x5a, sizeof out);
        const Image before = out;
        // The first letter of the description picks the extension, so a new case has to begin with
        // its format's name; anything but P, J or W is taken as TIFF.
        std::string extension = c.what[0] == 'P' ? "png" : c.what[0] == 'J' ? "jpg" : c.what[0] == 'W' ? "webp" : "tif";
        EXPECT_EQ(decode_with(extension.c_str(), c.bytes, &out), c.code) << c.what;
        // A refused decode must leave the caller's record as it was, with no half-filled size or
        // dangling pointer.
        EXPECT_EQ(memcmp(&out, &before, sizeof out), 0) << c.what;
        EXPECT_EQ(counter.live, 0) << c.what;
        // Refused from its length alone, before the picture is asked for.
        if (c.bytes == bomb) {
            // At four bytes a pixel the declared frame would ask for 1 GiB.
            EXPECT_EQ(counter.allocations, 0);
        }
    }
}

TEST_F(FastCodecs, TheBytesDecideTheFormatNotTheExtension) {
    std::vector<u8> png = read_bytes(photo("chelsea.png"));
    Image image = {};
    // PNG bytes offered under jpg must still decode, so a misnamed file opens.
    ASSERT_EQ(decode_with("jpg", png, &image), 0);
    EXPECT_EQ(image.width, 451);
    free_image(&image);
}
