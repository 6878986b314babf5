// The BMP writer and the reader of the cached canvas, including files whose
// header lies about what they contain.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "app/bmp.h"
#include "paint/stroke/paint_fixture.h"

// Copies the bytes because header offsets such as 2 and 10 are not multiples of four, so a direct
// u32 read would be misaligned. The value comes out in the machine's byte order, which matches the
// file only on a little-endian machine.
static u32 field(const u8 *bytes, int offset) {
    u32 v;
    memcpy(&v, bytes + offset, 4);
    return v;
}

static void set_field(std::vector<u8> &bytes, int offset, u32 v) { memcpy(bytes.data() + offset, &v, 4); }

// Copies the writer's buffer and frees it at once, so tests can patch or cut the bytes freely. A
// refused size yields an empty vector.
static std::vector<u8> encoded(i64 w, i64 h, const std::vector<u32> &pixels) {
    BmpBytes bmp = encode_bmp(w, h, pixels.data());
    std::vector<u8> out(bmp.bytes, bmp.bytes + bmp.size);
    mem_free(bmp.bytes);
    return out;
}

// A file the reader owns and frees, as the platform's file reader makes it.
static FileBuffer file_of(const std::vector<u8> &bytes) {
    // The contents start 32 bytes into the block, leaving 32 zeroed bytes behind them. The data
    // pointer is therefore not the one the allocator returned and must not go to mem_free
    // directly.
    u8 *block = (u8 *)mem_alloc_zeroed(bytes.size() + 64);
    memcpy(block + 32, bytes.data(), bytes.size());
    return FileBuffer{(i64)bytes.size(), block + 32};
}

// 14 bytes of file header, 108 of info header and one 4-byte pixel make 126, with the pixel at
// 122. The height field holds -1 because rows are stored top-down, and offset 26 packs two 16-bit
// fields: 1 plane and 32 bits per pixel.
TEST(BmpWriter, HeaderOfAOnePixelImage) {
    std::vector<u8> b = encoded(1, 1, {0x80112233});
    ASSERT_EQ(b.size(), 126u);
    EXPECT_EQ(b[0], 'B');
    EXPECT_EQ(b[1], 'M');
    const struct { int offset; u32 value; } fields[] = {
        {2, 126}, {6, 0}, {10, 122}, {14, 108}, {18, 1}, {22, 0xFFFFFFFF}, {26, 1 | 32 << 16}, {30, 3},
        {34, 0}, {54, 0x000000ff}, {58, 0x0000ff00}, {62, 0x00ff0000}, {66, 0xff000000}, {70, 0}, {118, 0},
    };
    for (auto f : fields) EXPECT_EQ(field(b.data(), f.offset), f.value) << f.offset;
    EXPECT_EQ(field(b.data(), 122), 0x80112233u);

    // The canvas masks swap red and blue and leave alpha in place.
    BmpBytes bmp = encode_bmp(1, 1, std::vector<u32>{0}.data());
    bmp_use_canvas_masks(&bmp);
    EXPECT_EQ(field(bmp.bytes, 54), 0x00ff0000u);
    EXPECT_EQ(field(bmp.bytes, 62), 0x000000ffu);
    EXPECT_EQ(field(bmp.bytes, 66), 0xff000000u);
    mem_free(bmp.bytes);
}

TEST(BmpWriter, RefusesImagesTheFormatCannotHold) {
    // 65536 x 16384 pixels need exactly 2^32 bytes, one more than a 32-bit size field can express.
    // In the last pair the byte count reaches 2^63, which overflows i64 if multiplied unchecked.
    const i64 sizes[][2] = {{(i64)1 << 31, 1}, {1, ((i64)1 << 31) + 1}, {65536, 16384}, {-1, 4}, {4, -1},
                            {(i64)1 << 30, (i64)1 << 31}};
    u32 pixel = 0;
    for (const auto &s : sizes) {
        BmpBytes bmp = encode_bmp(s[0], s[1], &pixel);  // refused before any pixel is read
        EXPECT_EQ(bmp.size, 0) << s[0] << " x " << s[1];
        EXPECT_EQ(bmp.bytes, nullptr);
    }
}

TEST(BmpReader, RoundTripKeepsPixelsAndTransparency) {
    struct Case { u32 odd_pixel; bool transparent; };
    // Alpha 0xFE in a single pixel, one step below opaque, is enough to mark the canvas
    // transparent.
    for (Case c : {Case{0xFF00FF00, false}, Case{0xFE00FF00, true}}) {
        std::vector<u32> pixels(5 * 4);
        for (size_t i = 0; i < pixels.size(); i++) pixels[i] = 0xFF000000u | (u32)(i * 0x010203);
        pixels[7] = c.odd_pixel;
        PaintFixture f(8, 8, 0xFFFFFFFF);
        FileBuffer file = file_of(encoded(5, 4, pixels));
        ASSERT_EQ(read_previous_canvas(&file, &f.canvas), BMP_OK);
        EXPECT_EQ(file.data, nullptr);
        EXPECT_EQ(f.canvas.image.width, 5);
        EXPECT_EQ(f.canvas.image.height, 4);
        EXPECT_EQ(f.canvas.image.capacity, 128u);
        EXPECT_EQ(f.snapshot(), pixels);
        EXPECT_EQ((f.canvas.flags & CANVAS_TRANSPARENT) != 0, c.transparent);
        EXPECT_EQ(f.canvas.image.flags, c.transparent ? 3 : 0);
    }
}

TEST(BmpReader, RefusesLyingAndUnsupportedHeaders) {
    struct Case { const char *what; int offset; u32 value; i64 size_change; i32 result; };
    // The untouched file is 122 + 64 = 186 bytes. Cutting 64 leaves whole headers without pixels
    // (truncated), cutting 65 leaves 121 bytes (too short), and pixels at 123 would end at 187.
    // The limits are judged before the byte count: 65536 wide also promises more than the file
    // holds, yet reports too large.
    const Case cases[] = {
        {"valid 4 x 4", 0, 0, 0, BMP_OK},
        {"bottom-up", 22, 4, 0, BMP_BAD_SIZE},
        {"3 wide", 18, 3, 0, BMP_BAD_SIZE},
        {"3 high", 22, (u32)-3, 0, BMP_BAD_SIZE},
        {"zero width", 18, 0, 0, BMP_BAD_SIZE},
        {"zero height", 22, 0, 0, BMP_BAD_SIZE},
        {"negative width", 18, (u32)-4, 0, BMP_BAD_SIZE},
        {"one byte short", 0, 0, -1, BMP_TRUNCATED},
        {"header only", 0, 0, -64, BMP_TRUNCATED},
        {"offset one too far", 10, 123, 0, BMP_TRUNCATED},
        {"offset past the end", 10, 0xFFFFFFF0u, 0, BMP_TRUNCATED},
        {"height promises more rows", 22, (u32)-5, 0, BMP_TRUNCATED},
        {"wider than the limit", 18, 65536, 0, BMP_TOO_LARGE},
        {"most negative height", 22, 0x80000000u, 0, BMP_TOO_LARGE},
        {"too many pixels", 18, 20000, 0, BMP_TOO_LARGE},  // each side within the limit, the product above it
        {"shorter than the headers", 0, 0, -(4 * 4 * 4 + 1), BMP_TOO_SHORT},
    };
    std::vector<u32> pixels(16, 0xFF336699);
    for (const Case &c : cases) {
        std::vector<u8> bytes = encoded(4, 4, pixels);
        // Offset 0 means no header change.
        if (c.offset) set_field(bytes, c.offset, c.value);
        if (c.offset == 18 && c.value == 20000) set_field(bytes, 22, (u32)-20000);
        bytes.resize((size_t)((i64)bytes.size() + c.size_change));
        // Left uninitialised, so decode_bmp has to set pixels to null on refusal too; the check
        // and the mem_free below depend on it.
        Image image;
        EXPECT_EQ(decode_bmp(bytes.data(), (i64)bytes.size(), &image), c.result) << c.what;
        EXPECT_EQ(image.pixels != nullptr, c.result == BMP_OK) << c.what;
        mem_free(image.pixels);
    }
    Image image;
    EXPECT_EQ(decode_bmp(nullptr, 0, &image), BMP_TOO_SHORT);
}

TEST(BmpReader, RefusedOrUnaffordableFileLeavesTheCanvas) {
    PaintFixture f(8, 8, 0xFF123456);
    CanvasState before = f.canvas;
    // Wider than one tile, so the committed copy needs new slots too.
    std::vector<u8> bytes = encoded(80, 16, std::vector<u32>(80 * 16, 0xFF000000));

    std::vector<u8> bottom_up = bytes;
    set_field(bottom_up, 22, 16);
    FileBuffer refused = file_of(bottom_up);
    EXPECT_EQ(read_previous_canvas(&refused, &f.canvas), BMP_BAD_SIZE);
    EXPECT_EQ(refused.data, nullptr);  // freed either way

    for (int allowed : {0, 1, 2}) {  // pixels, committed copy or mask refused
        // Built before the limit starts, so the file's own block does not use up an allowed
        // allocation.
        FileBuffer file = file_of(bytes);
        AllocationLimit limit(allowed);
        EXPECT_EQ(read_previous_canvas(&file, &f.canvas), BMP_NO_MEMORY) << allowed;
    }
    // The saved state shares its pixel buffer with the canvas, so equal bytes only show that the
    // fields are unchanged; the pixel check covers the contents.
    EXPECT_EQ(0, memcmp(&before, &f.canvas, sizeof before));
    EXPECT_EQ(f.at(7, 7), 0xFF123456u);
}
