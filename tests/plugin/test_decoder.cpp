// fallback_decoder through the host: what decodes, and how bad input fails.
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include "counting_allocator.h"
#include "plugin_fixture.h"

class Decoder : public ::testing::Test {
protected:
    void SetUp() override { load_delivered_plugins(); }
};

struct SeedCase {
    const char *file;
    i64 width, height;
    u8 flags;
};

TEST_F(Decoder, EachFormatDecodesToAHostImage) {
    const SeedCase cases[] = {
        {"codec/baseline.jpg", 32, 24, 0},
        {"codec/progressive.jpg", 32, 24, 0},
        {"codec/gray.jpg", 24, 16, 0},
        {"codec/transparent.gif", 16, 16, IMAGE_HAS_TRANSPARENCY},
        {"codec/rgb24.bmp", 12, 10, 0},
        {"codec/rgba32.bmp", 12, 10, IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA},
        {"codec/palette8.bmp", 12, 10, 0},
        // A palette with transparency: the alpha comes from the tRNS chunk.
        {"pngsuite/primary/tbbn3p08.png", 32, 32, IMAGE_HAS_TRANSPARENCY},
    };
    for (const SeedCase &c : cases) {
        std::vector<u8> bytes = read_bytes(source_path(std::string("tests/data/") + c.file));
        std::string name = c.file;
        Image image = {};
        ASSERT_EQ(decode_with(name.substr(name.rfind('.') + 1).c_str(), bytes, &image), 0) << c.file;
        EXPECT_EQ(image.width, c.width) << c.file;
        EXPECT_EQ(image.height, c.height) << c.file;
        EXPECT_EQ(image.flags, c.flags) << c.file;
        EXPECT_GE(image.capacity, (u64)(c.width * c.height * 4));
        free_image(&image);
    }
}

TEST_F(Decoder, APictureWhoseScratchBufferHasItsSizeStillDecodesRight) {
    // stb_image inflates a 1 x 1 RGB PNG into 4 bytes, the size of the finished
    // picture, so the buffer offered for the picture serves as scratch first.
    std::vector<u8> bytes = read_bytes(source_path("tests/data/codec/rgb1x1.png"));
    Image image = {};
    ASSERT_EQ(decode_with("png", bytes, &image), 0);
    EXPECT_EQ(*(const u32 *)image.pixels, 0xff336699u);
    free_image(&image);
}

TEST_F(Decoder, TheBytesDecideTheFormatNotTheExtension) {
    std::vector<u8> jpeg = read_bytes(source_path("tests/data/codec/baseline.jpg"));
    Image image = {};
    ASSERT_EQ(decode_with("png", jpeg, &image), 0);  // a.png that holds a JPEG
    EXPECT_EQ(image.width, 32);
    free_image(&image);
}

// Decodes and expects a failure that leaves out alone and leaks nothing; with
// unallocated set, the host must not have been asked for memory at all.
static void expect_refused(const std::vector<u8> &bytes, i32 code, const std::string &what,
                           bool unallocated = false) {
    CountingAllocator counter;
    Image out;
    memset(&out, 0x5a, sizeof out);
    const Image before = out;
    i32 result = decode_with("png", bytes, &out);
    if (code) {
        EXPECT_EQ(result, code) << what;
    }
    EXPECT_NE(result, 0) << what;
    EXPECT_EQ(memcmp(&out, &before, sizeof out), 0) << what;
    EXPECT_EQ(counter.live, 0) << what;
    if (unallocated) {
        EXPECT_EQ(counter.allocations, 0) << what;
    }
}

TEST_F(Decoder, TruncatedFilesFailAndLeaveTheOutRecordAlone) {
    const char *files[] = {"pngsuite/primary/basn2c08.png", "pngsuite/primary/basi3p02.png",
                           "pngsuite/16bit/basn6a16.png",   "codec/baseline.jpg",
                           "codec/progressive.jpg",         "codec/gray.jpg",
                           "codec/transparent.gif",         "codec/rgb24.bmp",
                           "codec/rgba32.bmp",              "codec/palette8.bmp"};
    for (const char *file : files) {
        std::vector<u8> bytes = read_bytes(source_path(std::string("tests/data/") + file));
        for (size_t keep = 0; keep < bytes.size(); keep += 1 + keep / 16) {
            std::vector<u8> cut(bytes.begin(), bytes.begin() + (long)keep);
            expect_refused(cut, 0, std::string(file) + " cut to " + std::to_string(keep));
        }
    }
}

TEST_F(Decoder, AFileOf2GiBOrMoreIsRefusedUnread) {
    // The decoder must not look at a single byte: the span is far longer than the buffer.
    u8 small[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const PluginDecoder *d = decoder_at(find_decoder(SPAN_LITERAL("png")));
    ASSERT_NE(d, nullptr);
    for (u64 length : {1ull << 31, (1ull << 32) + 8, ~0ull}) {
        PluginFileSpan file = {length, small};
        Image out = {};
        EXPECT_EQ(d->decode(&file, &out), 1) << length;
        EXPECT_EQ(out.pixels, nullptr);
    }
}

static void put_be32(std::vector<u8> &v, size_t at, u32 x) {
    v[at] = (u8)(x >> 24), v[at + 1] = (u8)(x >> 16), v[at + 2] = (u8)(x >> 8), v[at + 3] = (u8)x;
}
static void put_le32(std::vector<u8> &v, size_t at, u32 x) {
    v[at] = (u8)x, v[at + 1] = (u8)(x >> 8), v[at + 2] = (u8)(x >> 16), v[at + 3] = (u8)(x >> 24);
}

TEST_F(Decoder, OversizedHeadersAreRefusedBeforeAnythingIsAllocated) {
    struct Case {
        const char *file;
        u32 width, height;
        i32 code;
    };
    // stb_image declines some sizes itself (1); a grey image of one row past
    // 2^28 pixels gets past it and is refused by the plug-in's own limit (2).
    const Case cases[] = {
        {"basn0g08.png", 16385, 16384, 2}, {"basn0g08.png", 65535, 4097, 2}, {"basn6a08.png", 16385, 16384, 1},
        {"basn6a08.png", 65535, 65535, 1}, {"basn0g08.png", 65536, 1, 1},    {"basn0g08.png", 1u << 31, 1, 1},
    };
    for (const Case &c : cases) {
        std::vector<u8> bytes = read_bytes(source_path(std::string("tests/data/pngsuite/primary/") + c.file));
        put_be32(bytes, 16, c.width);  // IHDR; stb_image does not check the chunk's CRC
        put_be32(bytes, 20, c.height);
        expect_refused(bytes, c.code, std::string(c.file) + " as " + std::to_string(c.width) + " x " +
                                          std::to_string(c.height), true);
    }
    // A 54-byte BMP header claiming 16000 x 16000 pixels with no pixel data.
    std::vector<u8> bmp = read_bytes(source_path("tests/data/codec/rgb24.bmp"));
    bmp.resize(54);
    put_le32(bmp, 18, 16000);
    put_le32(bmp, 22, 16000);
    expect_refused(bmp, 4, "BMP header only", true);
}

static size_t find_marker(const std::vector<u8> &jpeg, u8 marker) {
    size_t at = 0;
    while (at + 1 < jpeg.size() && !(jpeg[at] == 0xff && jpeg[at + 1] == marker)) at++;
    return at;
}

TEST_F(Decoder, JpegHuffmanTablesTheLibraryWouldMisuseAreRefused) {
    const std::vector<u8> original = read_bytes(source_path("tests/data/codec/baseline.jpg"));
    // More than 256 codes in one table: stb_image would write past its arrays.
    std::vector<u8> overfull = original;
    size_t dht = find_marker(overfull, 0xc4);
    ASSERT_LT(dht + 21, overfull.size());
    for (size_t i = 0; i < 16; i++) overfull[dht + 5 + i] = 0xff;  // 4080 codes
    expect_refused(overfull, 1, "DHT with 4080 codes", true);
    // A scan that names tables no DHT defined: stb_image would read them uninitialised.
    std::vector<u8> undefined = original;
    size_t sos = find_marker(undefined, 0xda);
    ASSERT_LT(sos + 6, undefined.size());
    undefined[sos + 6] = 0x33;  // first component: DC and AC table 3
    expect_refused(undefined, 1, "scan with undefined tables", true);
    // With the fill bytes the library skips before the start of the image, the same holds.
    std::vector<u8> filled = overfull;
    filled.insert(filled.begin(), 4, (u8)0xff);
    expect_refused(filled, 1, "fill bytes, then DHT with 4080 codes", true);
}

TEST_F(Decoder, FailedCreationAndAllocationAreReported) {
    std::vector<u8> bytes = read_bytes(source_path("tests/data/pngsuite/primary/basn2c08.png"));
    CountingAllocator counter;
    counter.fail_after = 0;
    Image out = {};
    EXPECT_EQ(decode_with("png", bytes, &out), 2);
    EXPECT_EQ(out.pixels, nullptr);
}

// Files that once made stb_image do something undefined: the first ends a
// progressive AC scan before its first block (the library's bit count goes to
// -8 and its next load shifts by 32), the second has an empty IDAT chunk
// before its image data (the library copies it from a buffer not yet made).
TEST_F(Decoder, InputsThatMisledTheLibraryAreRefusedOrCleanedFirst) {
    expect_refused(read_bytes(source_path("tests/data/codec/progressive_empty_scan.jpg")), 4,
                   "progressive scan without data", true);
    std::vector<u8> cleaned = read_bytes(source_path("tests/data/codec/empty_idat_first.png"));
    std::vector<u8> plain = read_bytes(source_path("tests/data/pngsuite/primary/basn0g08.png"));
    ASSERT_EQ(cleaned.size(), plain.size() + 12);
    Image a = {}, b = {};
    ASSERT_EQ(decode_with("png", cleaned, &a), 0);
    ASSERT_EQ(decode_with("png", plain, &b), 0);
    ASSERT_EQ(a.width, b.width);
    ASSERT_EQ(a.height, b.height);
    EXPECT_EQ(memcmp(a.pixels, b.pixels, (size_t)(a.width * a.height * 4)), 0);
    free_image(&a);
    free_image(&b);
}

static void put_be16(std::vector<u8> &v, size_t at, u32 x) { v[at] = (u8)(x >> 8), v[at + 1] = (u8)x; }

// Small files whose headers declare pictures their data cannot fill: refused
// as truncated before the host is asked for a single byte.
TEST_F(Decoder, DataThatCannotFillThePictureIsRefusedAsTruncated) {
    // A 35-byte GIF of 16384 x 16384 pixels holding one LZW code.
    const u8 gif[] = {'G', 'I', 'F', '8', '9', 'a', 0x00, 0x40, 0x00, 0x40, 0x80, 0, 0, 0, 0, 0, 255, 255,
                      255, ',', 0, 0, 0, 0, 0x00, 0x40, 0x00, 0x40, 0, 2, 2, 0x4c, 0x01, 0, ';'};
    static_assert(sizeof gif == 35);
    expect_refused(std::vector<u8>(gif, gif + sizeof gif), 4, "GIF with one code", true);

    struct Patch {
        const char *file;
        u32 width, height;
    };
    const Patch jpegs[] = {{"baseline.jpg", 16384, 16384}, {"baseline.jpg", 60000, 4400},
                           {"progressive.jpg", 16384, 16384}, {"gray.jpg", 4096, 4096}};
    for (const Patch &c : jpegs) {
        std::vector<u8> bytes = read_bytes(source_path(std::string("tests/data/codec/") + c.file));
        size_t sof = find_marker(bytes, 0xc0);
        if (sof + 1 >= bytes.size()) sof = find_marker(bytes, 0xc2);
        ASSERT_LT(sof + 9, bytes.size()) << c.file;
        put_be16(bytes, sof + 5, c.height);
        put_be16(bytes, sof + 7, c.width);
        expect_refused(bytes, 4, std::string(c.file) + " as " + std::to_string(c.width) + " x " +
                                     std::to_string(c.height), true);
    }
    // Image data of a 16 x 16 picture under an IHDR of 16384 x 16384.
    std::vector<u8> png = read_bytes(source_path("tests/data/pngsuite/primary/basn0g08.png"));
    put_be32(png, 16, 16384);
    put_be32(png, 20, 16384);
    expect_refused(png, 4, "PNG with far too little image data", true);
    // A JPEG without any scan, and one whose restart interval ends early.
    std::vector<u8> jpeg = read_bytes(source_path("tests/data/codec/baseline.jpg"));
    size_t sos = find_marker(jpeg, 0xda);
    std::vector<u8> no_scan(jpeg.begin(), jpeg.begin() + (long)sos);
    no_scan.push_back(0xff), no_scan.push_back(0xd9);
    expect_refused(no_scan, 4, "JPEG without a scan", true);
    std::vector<u8> restarts = jpeg;
    const u8 dri[] = {0xff, 0xdd, 0, 4, 0, 1};  // a restart marker after every MCU, and none follows
    restarts.insert(restarts.begin() + (long)sos, dri, dri + sizeof dri);
    expect_refused(restarts, 4, "JPEG missing its restart markers", true);
}

TEST_F(Decoder, TheJpegWalkPassesEveryKindOfSoundFile) {
    // Baseline, progressive, grey, CMYK, subsampled, with restart markers, of
    // sizes that do not fill their last MCU; made by ImageMagick.
    std::vector<std::string> files = files_in(source_path("tests/data/codec/jpeg"));
    ASSERT_GE(files.size(), 8u);
    for (const std::string &file : files) {
        Image image = {};
        EXPECT_EQ(decode_with("jpg", read_bytes(file), &image), 0) << file;
        free_image(&image);
    }
}

// ---------------------------------------------------------------- run-length BMPs

TEST_F(Decoder, RunLengthBmpsDecodeToTheirReferencePixels) {
    // Runs, literal runs of odd and even length (with their padding), ends of
    // rows and of the picture; the references were written by another program.
    for (const char *name : {"rle8", "rle4"}) {
        std::string base = source_path(std::string("tests/data/codec/") + name);
        Image bmp = {}, png = {};
        ASSERT_EQ(decode_with("BMP", read_bytes(base + ".bmp"), &bmp), 0) << name;
        ASSERT_EQ(decode_with("png", read_bytes(base + ".png"), &png), 0) << name;
        ASSERT_EQ(bmp.width, png.width) << name;
        ASSERT_EQ(bmp.height, png.height) << name;
        EXPECT_EQ(memcmp(bmp.pixels, png.pixels, (size_t)(bmp.width * bmp.height * 4)), 0) << name;
        EXPECT_EQ(bmp.flags, 0) << name;
        free_image(&bmp);
        free_image(&png);
    }
}

// A run-length BMP of width x height with a palette of colours entries
// (entry i is grey i * 16) and the given command stream.
static std::vector<u8> rle_bmp(i32 width, i32 height, u32 bits, const std::vector<u8> &stream, u32 colours = 16) {
    std::vector<u8> f(54 + colours * 4);
    f[0] = 'B', f[1] = 'M';
    put_le32(f, 10, (u32)f.size());
    put_le32(f, 14, 40);
    put_le32(f, 18, (u32)width);
    put_le32(f, 22, (u32)height);
    f[26] = 1, f[28] = (u8)bits;
    put_le32(f, 30, bits == 8 ? 1 : 2);
    put_le32(f, 46, colours);
    for (u32 i = 0; i < colours; i++) f[54 + i * 4] = f[55 + i * 4] = f[56 + i * 4] = (u8)(i * 16);
    f.insert(f.end(), stream.begin(), stream.end());
    put_le32(f, 2, (u32)f.size());
    return f;
}

static std::vector<u8> with_byte(std::vector<u8> bytes, size_t at, u8 value) {
    bytes[at] = value;
    return bytes;
}

TEST_F(Decoder, RunLengthDeltasLeaveTransparentPixelsBehind) {
    // 4 x 3: a pixel, a move 2 right and 1 up, a pixel, then the end.
    Image out = {};
    ASSERT_EQ(decode_with("bmp", rle_bmp(4, 3, 8, {1, 5, 0, 2, 2, 1, 1, 7, 0, 1}), &out), 0);
    auto alpha = [&](i64 x, i64 y) { return out.pixels[(y * 4 + x) * 4 + 3]; };
    EXPECT_EQ(alpha(0, 2), 255);  // the bottom row is the last
    EXPECT_EQ(out.pixels[(2 * 4 + 0) * 4], 5 * 16);
    EXPECT_EQ(alpha(3, 1), 255);
    EXPECT_EQ(out.pixels[(1 * 4 + 3) * 4], 7 * 16);
    EXPECT_EQ(alpha(1, 2), 0);
    EXPECT_EQ(alpha(0, 0), 0);
    EXPECT_EQ(out.flags, IMAGE_HAS_TRANSPARENCY);
    free_image(&out);
}

TEST_F(Decoder, RunLengthStreamsThatOverflowOrEndEarlyAreRefused) {
    struct Case {
        const char *what;
        std::vector<u8> bmp;
        i32 code;
    };
    const Case cases[] = {
        {"run past the row", rle_bmp(4, 2, 8, {5, 1, 0, 1}), 1},
        {"second run past the row", rle_bmp(4, 2, 8, {3, 1, 2, 1, 0, 1}), 1},
        {"literal past the row", rle_bmp(4, 2, 8, {0, 5, 1, 1, 1, 1, 1, 0, 0, 1}), 1},
        {"rle4 literal past the row", rle_bmp(3, 1, 4, {0, 4, 0x11, 0x11, 0, 1}), 1},
        {"rows past the top", rle_bmp(2, 2, 8, {2, 1, 0, 0, 2, 1, 0, 0, 1, 1, 0, 1}), 1},
        {"delta past the right", rle_bmp(4, 2, 8, {2, 1, 0, 2, 3, 0, 0, 1}), 1},
        {"delta past the top", rle_bmp(4, 2, 8, {0, 2, 0, 3, 0, 1}), 1},
        {"index beyond the palette", rle_bmp(4, 1, 8, {1, 16, 0, 1}), 1},
        {"rle4 index beyond the palette", rle_bmp(2, 1, 4, {2, 0x12, 0, 1}, 2), 1},
        {"top-down rows", rle_bmp(4, -2, 8, {4, 1, 0, 1}), 1},
        {"rle8 of 4 bits", with_byte(rle_bmp(4, 1, 4, {4, 1, 0, 1}), 30, 1), 1},
        {"palette over the pixel data", with_byte(rle_bmp(4, 1, 8, {4, 1, 0, 1}), 10, 60), 1},
        {"stream cut inside a literal", rle_bmp(4, 1, 8, {0, 4, 1, 1}), PLUGIN_DECODE_TRUNCATED},
        {"stream cut inside a delta", rle_bmp(4, 2, 8, {0, 2, 1}), PLUGIN_DECODE_TRUNCATED},
        {"rows missing without an end", rle_bmp(4, 2, 8, {4, 1, 0, 0}), PLUGIN_DECODE_TRUNCATED},
    };
    for (const Case &c : cases) expect_refused(c.bmp, c.code, c.what);
    // Every row filled counts as the end even without its mark.
    Image out = {};
    EXPECT_EQ(decode_with("bmp", rle_bmp(4, 2, 8, {4, 1, 0, 0, 4, 2}), &out), 0);
    free_image(&out);
}

// ---------------------------------------------------------------- EXIF orientation

static u8 orientation_of(const std::vector<u8> &bytes) {
    return picture_orientation(Span{(i64)bytes.size(), (const char *)bytes.data()});
}

TEST_F(Decoder, TheExifOrientationIsReadFromJpegAndPng) {
    struct Case {
        const char *file;
        u8 orientation;
    };
    // Little-endian in the JPEG, big-endian in the PNG's eXIf chunk.
    const Case cases[] = {{"codec/exif6.jpg", 6}, {"codec/exif8.png", 8}, {"codec/baseline.jpg", 1},
                          {"codec/rgb1x1.png", 1}, {"codec/rgb24.bmp", 1}};
    for (const Case &c : cases)
        EXPECT_EQ(orientation_of(read_bytes(source_path(std::string("tests/data/") + c.file))), c.orientation)
            << c.file;
}

TEST_F(Decoder, ExifBlocksWithLyingLengthsOrOffsetsAreIgnored) {
    const std::vector<u8> jpeg = read_bytes(source_path("tests/data/codec/exif6.jpg"));
    const std::vector<u8> png = read_bytes(source_path("tests/data/codec/exif8.png"));
    // The JPEG: APP1 at 2, its length at 4, "Exif\0\0" at 6, TIFF data at 12
    // (IFD0 offset at 16, entry count at 20, the orientation entry at 34).
    // The PNG: the eXIf chunk's length at 33, its TIFF data at 41.
    struct Case {
        const char *what;
        bool is_png;
        size_t at;
        std::vector<u8> bytes;
    };
    const Case cases[] = {
        {"segment longer than the file", false, 4, {0xff, 0xf0}},
        {"segment shorter than its header", false, 4, {0x00, 0x01}},
        {"IFD past the block", false, 16, {0xf0, 0x00, 0x00, 0x00}},
        {"IFD inside the header", false, 16, {0x04, 0x00, 0x00, 0x00}},
        {"more entries than the block holds", false, 20, {0x09, 0x00}},
        {"not a TIFF", false, 14, {0x2b}},
        {"orientation out of range", false, 42, {0x09, 0x00}},
        {"orientation as a long", false, 36, {0x04}},
        {"chunk longer than the file", true, 33, {0x7f, 0xff, 0xff, 0xff}},
        {"IFD past the chunk", true, 45, {0x00, 0x00, 0x10, 0x00}},
    };
    for (const Case &c : cases) {
        std::vector<u8> bytes = c.is_png ? png : jpeg;
        std::copy(c.bytes.begin(), c.bytes.end(), bytes.begin() + (long)c.at);
        EXPECT_EQ(orientation_of(bytes), 1) << c.what;
    }
    // Cut anywhere: the APP1 segment ends at byte 50. (The sanitizer build
    // sees any read past a cut, since each copy is exactly that long.)
    for (size_t n = 0; n < 80; n++)
        EXPECT_EQ(orientation_of(std::vector<u8>(jpeg.begin(), jpeg.begin() + (long)n)), n < 50 ? 1 : 6) << n;
}
