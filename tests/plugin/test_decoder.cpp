// fallback_decoder through the host: what decodes, and how bad input fails.
#include <gtest/gtest.h>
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
    expect_refused(bmp, 1, "BMP header only", true);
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
