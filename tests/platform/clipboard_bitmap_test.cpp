// Bitmaps from other programs: a file header is made from what the bytes hold,
// never from what a header claims, and headers that cannot be right are refused.
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard_bitmap.h"

namespace {

// Builds bitmaps byte by byte and checks the files made from them. make turns a Dib description
// into a header, optional mask or palette bytes and pixels, and as_file puts a 14-byte file header
// in front for input that already is a file. convert asks clipboard_bitmap_shape for a verdict and
// sizes, and calls clipboard_bitmap_write only after BITMAP_OK. Fields are stored lowest byte
// first, and the put and get helpers check no bounds, so the string must already be long enough.
void put32(std::string &s, size_t at, u32 v) {
    for (int i = 0; i < 4; i++) s[at + (size_t)i] = (char)(v >> (8 * i));
}
void put16(std::string &s, size_t at, u16 v) {
    s[at] = (char)v;
    s[at + 1] = (char)(v >> 8);
}
// Starts at the highest byte, so 46 00 00 00 in hex reads as 70. Without the cast to u8, a
// negative char would spread its sign over the upper bits.
u32 get32(const std::string &s, size_t at) {
    u32 v = 0;
    for (int i = 3; i >= 0; i--) v = v << 8 | (u8)s[at + (size_t)i];
    return v;
}

// The cases fill this by position, so the field order is part of every table below: Dib{40, 2, -2}
// sets header, width and height and keeps the other defaults.
struct Dib {
    u32 header = 40;
    i32 width = 2, height = 2;
    u16 planes = 1, bits = 32;
    u32 compression = 0, image_size = 0, colours = 0;
    i64 extra = 0;  // bytes after the header beyond the pixels a 32-bit picture needs (negative: fewer)
};

std::string make(const Dib &d, i64 between = 0) {
    // Rows are padded to four bytes: 4 pixels of 8 bits give (32 + 31) / 32 * 4 = 4. A width of
    // zero or less adds no pixel bytes, so those cases still get a valid length.
    i64 stride = d.width > 0 ? (i64)((d.width * d.bits + 31) / 32 * 4) : 0;
    i64 pixels = stride * (d.height < 0 ? -d.height : d.height);
    // Room for every field even when the header claims to be shorter.
    size_t head = d.header < 40 ? 40 : d.header;
    std::string s((size_t)((i64)head + between + pixels + d.extra), '\x7f');
    // Only the header is cleared, its first four bytes being set next; masks, palette and pixels
    // keep the nonzero filler.
    for (size_t i = 4; i < head; i++) s[i] = 0;
    put32(s, 0, d.header);
    put32(s, 4, (u32)d.width);
    put32(s, 8, (u32)d.height);
    put16(s, 12, d.planes);
    put16(s, 14, d.bits);
    put32(s, 16, d.compression);
    put32(s, 20, d.image_size);
    put32(s, 32, d.colours);
    return s;
}

struct Converted {
    BitmapResult result;
    std::string file;
};

Converted convert(const std::string &data) {
    BitmapFileShape shape;
    Span in = {(i64)data.size(), data.data()};
    BitmapResult r = clipboard_bitmap_shape(in, &shape);
    if (r != BITMAP_OK) return {r, ""};
    std::string out((size_t)(shape.file_header + shape.kept), '\0');
    clipboard_bitmap_write(in, &shape, (u8 *)&out[0]);
    return {r, out};
}

TEST(ClipboardBitmap, BareBitmapGainsAFileHeaderFromItsOwnSize) {
    struct Case {
        const char *what;
        Dib dib;
        i64 between;
        u32 offset;
        size_t size;
    };
    // The offset is 14 plus the header plus the bytes between: 14 + 40 + 12 = 66 with three masks.
    // A full 8-bit palette takes 256 * 4 = 1024 bytes, a colour count of 2 only 8.
    const Case cases[] = {
        {"info, image size 0", Dib{}, 0, 54, 54 + 16},
        {"version 5, image size 0", Dib{124}, 0, 138, 138 + 16},
        {"image size that lies upwards", Dib{40, 2, 2, 1, 32, 0, 1000000000u}, 0, 54, 54 + 16},
        {"top-down", Dib{40, 2, -2}, 0, 54, 54 + 16},
        {"masks after an info header", Dib{40, 2, 2, 1, 32, 3}, 12, 66, 66 + 16},
        {"alpha masks after an info header", Dib{40, 2, 2, 1, 32, 6}, 16, 70, 70 + 16},
        {"masks inside a version 4 header", Dib{108, 2, 2, 1, 32, 3}, 0, 122, 122 + 16},
        {"full palette of 8 bits", Dib{40, 4, 1, 1, 8}, 1024, 14 + 40 + 1024, 14 + 40 + 1024 + 4},
        {"short palette of 8 bits", Dib{40, 4, 1, 1, 8, 0, 0, 2}, 8, 14 + 40 + 8, 14 + 40 + 8 + 4},
        {"trailing bytes are cut", Dib{40, 2, 2, 1, 32, 0, 0, 0, 100}, 0, 54, 54 + 16},
    };
    for (const Case &c : cases) {
        Converted got = convert(make(c.dib, c.between));
        ASSERT_EQ(got.result, BITMAP_OK) << c.what;
        // Stops here on a wrong size, because the fixed offsets read below need a long enough
        // string.
        ASSERT_EQ(got.file.size(), c.size) << c.what;
        EXPECT_EQ(got.file.substr(0, 2), "BM") << c.what;
        EXPECT_EQ(get32(got.file, 2), (u32)c.size) << c.what;
        EXPECT_EQ(get32(got.file, 6), 0u) << c.what;
        EXPECT_EQ(get32(got.file, 10), c.offset) << c.what;
        EXPECT_EQ(got.file.substr(14), make(c.dib, c.between).substr(0, c.size - 14)) << c.what;
    }
}

TEST(ClipboardBitmap, ImpossibleHeadersAreRefused) {
    struct Case {
        const char *what;
        std::string data;
        BitmapResult result;
    };
    std::string short_info = make(Dib{}).substr(0, 39);
    std::string short_v5 = make(Dib{124}).substr(0, 123);
    // The 257-colour palette comes with all its 1028 bytes, so its count is the reason for
    // refusal. The 20000 by 20000 picture needs 2500 * 20000 = 50,000,000 bytes, which extra
    // removes again; its size must therefore be refused before the missing pixels are noticed.
    const Case cases[] = {
        {"39 bytes of an info header", short_info, BITMAP_TOO_SHORT},
        {"123 bytes of a version 5 header", short_v5, BITMAP_TOO_SHORT},
        {"three bytes", std::string("\x28\0\0", 3), BITMAP_TOO_SHORT},
        {"pixels missing", make(Dib{40, 2, 2, 1, 32, 0, 0, 0, -1}), BITMAP_TRUNCATED},
        {"palette missing", make(Dib{40, 4, 1, 1, 8}), BITMAP_TRUNCATED},
        {"core header", make(Dib{12}), BITMAP_BAD_HEADER},
        {"unknown header size", make(Dib{200}), BITMAP_UNSUPPORTED},
        {"two planes", make(Dib{40, 2, 2, 2}), BITMAP_BAD_HEADER},
        {"seven bits", make(Dib{40, 2, 2, 1, 7}), BITMAP_BAD_HEADER},
        {"zero width", make(Dib{40, 0, 2}), BITMAP_BAD_HEADER},
        {"negative width", make(Dib{40, -2, 2}), BITMAP_BAD_HEADER},
        {"zero height", make(Dib{40, 2, 0}), BITMAP_BAD_HEADER},
        {"palette larger than the depth allows", make(Dib{40, 4, 1, 1, 8, 0, 0, 257}, 1028), BITMAP_BAD_HEADER},
        {"run-length at the wrong depth", make(Dib{40, 2, 2, 1, 32, 1}), BITMAP_BAD_HEADER},
        {"top-down run-length", make(Dib{40, 4, -1, 1, 8, 1, 4}, 1024), BITMAP_BAD_HEADER},
        {"PNG inside", make(Dib{40, 2, 2, 1, 32, 5}), BITMAP_UNSUPPORTED},
        {"wider than 65,535", make(Dib{40, 65536, 1, 1, 1}), BITMAP_TOO_LARGE},
        {"more than 2^28 pixels", make(Dib{40, 20000, 20000, 1, 1, 0, 0, 0, -50000000}), BITMAP_TOO_LARGE},
    };
    for (const Case &c : cases) EXPECT_EQ(convert(c.data).result, c.result) << c.what;
    std::string tallest = make(Dib{40, 1, 1, 1, 1});
    // Patched in afterwards because make negates negative heights, and this one has no positive
    // 32-bit counterpart.
    put32(tallest, 8, 0x80000000u);  // a height whose magnitude does not fit in 32 bits
    EXPECT_EQ(convert(tallest).result, BITMAP_TOO_LARGE);
}

TEST(ClipboardBitmap, RunLengthDataIsCutToWhatArrived) {
    Dib rle = {40, 4, 1, 1, 8, 1, 1000};  // claims 1000 bytes of runs
    std::string data = make(rle, 1024);
    // make supplied 4 pixel bytes, so this adds two zero bytes. All 6 must be kept, although the
    // header claims 1000 and the unpacked row needs 4.
    data.resize(40 + 1024 + 6);
    Converted got = convert(data);
    ASSERT_EQ(got.result, BITMAP_OK);
    EXPECT_EQ(got.file.size(), 14u + 40 + 1024 + 6);
    EXPECT_EQ(get32(got.file, 2), got.file.size());
}

std::string as_file(const std::string &dib, u32 offset, u32 size_field) {
    std::string f(14, '\0');
    f[0] = 'B', f[1] = 'M';
    put32(f, 2, size_field);
    put32(f, 10, offset);
    return f + dib;
}

TEST(ClipboardBitmap, FilesAreCheckedAndCutToTheirPixels) {
    std::string dib = make(Dib{40, 2, 2, 1, 32, 0, 0, 0, 0});
    Converted whole = convert(as_file(dib, 54, 70));
    ASSERT_EQ(whole.result, BITMAP_OK);
    EXPECT_EQ(whole.file, as_file(dib, 54, 70));

    // A gap before the pixels is the file's own business; a size field that lies is corrected.
    std::string gap = make(Dib{40, 2, 2, 1, 32, 0, 0, 0, 4});
    // The pixels end at 58 + 16 = 74, so the four bytes of junk are cut and the size field becomes
    // 74.
    Converted gapped = convert(as_file(gap, 58, 0xffffffffu) + "junk");
    ASSERT_EQ(gapped.result, BITMAP_OK);
    EXPECT_EQ(gapped.file.size(), 58u + 16);
    EXPECT_EQ(get32(gapped.file, 2), 74u);

    EXPECT_EQ(convert(as_file(dib, 53, 70)).result, BITMAP_BAD_HEADER);  // pixels over the header
    EXPECT_EQ(convert(as_file(dib, 71, 70)).result, BITMAP_BAD_HEADER);  // pixels past the end
    // The offset lies inside the 70 bytes, but 58 + 16 = 74 is more than arrived.
    EXPECT_EQ(convert(as_file(dib, 58, 70)).result, BITMAP_TRUNCATED);
    // The explicit length keeps the zero bytes, which would otherwise end the string after BM.
    EXPECT_EQ(convert(std::string("BM\0\0\0\0", 6)).result, BITMAP_TOO_SHORT);
}

}  // namespace
