// The run-length BMP reader. The stream is a list of commands for the rows
// from the bottom up: a count and an index (a run), or a zero and then end
// of row, end of picture, a move right and up, or a count of literal indices.
#include "bmp_rle.h"
#include <cstring>

namespace {

uint32_t le16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }

enum : uint32_t { BI_RLE8 = 1, BI_RLE4 = 2, FILE_HEADER = 14, INFO_HEADER_MIN = 40 };

struct Painter {
    uint8_t *pixels;
    const uint8_t (*palette)[4];
    uint32_t colours;
    uint64_t width, height;
    uint64_t x, row;  // row counts from the bottom

    // Whether count more pixels fit in the current row.
    bool fits(uint64_t count) const { return row < height && count <= width - x; }
    // False for an index the palette has no colour for.
    bool put(uint32_t index) {
        if (index >= colours) return false;
        uint8_t *p = pixels + ((height - 1 - row) * width + x) * 4;
        p[0] = palette[index][2], p[1] = palette[index][1], p[2] = palette[index][0], p[3] = 255;
        x++;
        return true;
    }
};

BmpRleVerdict run_commands(const uint8_t *data, uint64_t n, bool four_bits, Painter *paint) {
    uint64_t at = 0;
    while (at + 2 <= n) {
        uint32_t count = data[at], value = data[at + 1];
        at += 2;
        if (count > 0) {
            if (!paint->fits(count)) return BMP_RLE_REFUSED;
            for (uint32_t i = 0; i < count; i++) {
                uint32_t index = four_bits ? (i & 1 ? value & 15 : value >> 4) : value;
                if (!paint->put(index)) return BMP_RLE_REFUSED;
            }
            continue;
        }
        if (value == 0) {  // end of row
            paint->x = 0;
            paint->row++;
        } else if (value == 1) {  // end of picture
            return BMP_RLE_DECODED;
        } else if (value == 2) {  // move right and up
            if (at + 2 > n) return BMP_RLE_TRUNCATED;
            uint64_t dx = data[at], dy = data[at + 1];
            at += 2;
            if (dx > paint->width - paint->x || dy > paint->height - paint->row) return BMP_RLE_REFUSED;
            paint->x += dx;
            paint->row += dy;  // onto the row past the top at most, where nothing more fits
        } else {  // literal indices, padded to a whole number of 16-bit words
            uint64_t bytes = four_bits ? (value + 1) / 2 : value;
            uint64_t padded = (bytes + 1) & ~(uint64_t)1;
            if (!paint->fits(value)) return BMP_RLE_REFUSED;
            if (at + bytes > n) return BMP_RLE_TRUNCATED;
            for (uint32_t i = 0; i < value; i++) {
                uint8_t b = data[at + (four_bits ? i / 2 : i)];
                uint32_t index = four_bits ? (i & 1 ? b & 15u : (uint32_t)b >> 4) : b;
                if (!paint->put(index)) return BMP_RLE_REFUSED;
            }
            at += padded;
        }
    }
    // Without its end mark the stream is complete only once every row is done.
    bool done = paint->row >= paint->height || (paint->row == paint->height - 1 && paint->x == paint->width);
    return done ? BMP_RLE_DECODED : BMP_RLE_TRUNCATED;
}

}  // namespace

BmpRleVerdict decode_bmp_rle(const uint8_t *p, uint64_t n, const PluginDescriptor *host, PluginImage *out) {
    if (n < FILE_HEADER + INFO_HEADER_MIN || p[0] != 'B' || p[1] != 'M') return BMP_RLE_NOT_RLE;
    const uint64_t header = le32(p + 14);
    const uint32_t bits = le16(p + 28), compression = le32(p + 30);
    if (header < INFO_HEADER_MIN || (compression != BI_RLE8 && compression != BI_RLE4)) return BMP_RLE_NOT_RLE;
    if ((compression == BI_RLE8 && bits != 8) || (compression == BI_RLE4 && bits != 4)) return BMP_RLE_REFUSED;
    const int32_t width = (int32_t)le32(p + 18), height = (int32_t)le32(p + 22);
    // The rows of a run-length picture go bottom up: a negative height is not allowed.
    if (width <= 0 || height <= 0) return BMP_RLE_REFUSED;
    const uint64_t offset = le32(p + 10), declared = le32(p + 34);
    uint64_t colours = le32(p + 46);
    if (colours == 0 || colours > (1u << bits)) colours = 1u << bits;
    const uint64_t palette_at = FILE_HEADER + header;
    if (palette_at > n || palette_at + colours * 4 > offset || offset > n) return BMP_RLE_REFUSED;
    uint64_t data_length = n - offset;
    if (declared > 0 && declared < data_length) data_length = declared;

    PluginImageSize size = {width, height};
    PluginImage image = {};
    if (!host->create_image || host->create_image(&image, &size) != 0) return BMP_RLE_NO_IMAGE;
    const uint64_t bytes = (uint64_t)width * (uint64_t)height * 4;
    memset(image.pixels, 0, (size_t)bytes);
    Painter paint = {image.pixels, (const uint8_t(*)[4])(p + palette_at), (uint32_t)colours,
                     (uint64_t)width, (uint64_t)height, 0, 0};
    BmpRleVerdict verdict = run_commands(p + offset, data_length, compression == BI_RLE4, &paint);
    if (verdict == BMP_RLE_DECODED && host->set_pixels(&image, bytes, image.pixels) != 0) verdict = BMP_RLE_NO_IMAGE;
    if (verdict != BMP_RLE_DECODED) {
        host->free_image(&image);
        return verdict;
    }
    *out = image;
    return BMP_RLE_DECODED;
}
