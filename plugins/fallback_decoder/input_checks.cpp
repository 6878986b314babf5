// stb_image reads past the end of a BMP or GIF as zero bytes and stops a PNG
// at IEND without its checksum, so a truncated file, or a few header bytes that
// promise a huge image, would "decode" into a picture of nothing. These walks
// refuse such files before the library reads a byte of them; the JPEG walk is
// in jpeg_check.cpp.
#include "input_checks.h"
#include <cstring>

static uint32_t le16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
static uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }
static uint32_t be32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

static bool chunk_is(const uint8_t *chunk, const char *type) { return memcmp(chunk + 4, type, 4) == 0; }

// Samples per pixel of each PNG colour type, 0 for types the library refuses.
static uint32_t png_channels(uint8_t colour_type) {
    switch (colour_type) {
    case 0: case 3: return 1;
    case 2: return 3;
    case 4: return 2;
    case 6: return 4;
    default: return 0;
    }
}

// Deflate cannot expand by more than 1032 times (258 bytes from a 2-bit pair),
// so image data shorter than the rows / 1032 can only be the start of a file.
enum : uint64_t { DEFLATE_MAX_RATIO = 1032 };

// Every chunk up to and including IEND, checksum and all, inside the file, and
// enough image data to fill the rows IHDR declares.
static InputCheck png_check(const uint8_t *p, uint64_t n) {
    // Chunks that run off the end: the file was cut short.
    InputCheck check = {INPUT_TRUNCATED, 0};
    uint64_t at = 8, data = 0, rows = 0;
    bool seen_data = false;
    for (;;) {
        if (at + 12 > n) return check;
        uint64_t length = be32(p + at);
        uint64_t next = at + 12 + length;
        if (next > n) return check;
        if (at == 8 && chunk_is(p + at, "IHDR") && length >= 13) {
            uint64_t width = be32(p + at + 8), height = be32(p + at + 12);
            uint64_t bits = (uint64_t)p[at + 16] * png_channels(p[at + 17]);
            // Sizes the host refuses need no estimate: that refusal says more.
            if (width <= 0xffff && height <= 0xffff && width * height <= INPUT_CHECK_MAX_PIXELS)
                rows = height * ((width * bits + 7) / 8);
        }
        if (chunk_is(p + at, "IDAT")) {
            if (length == 0 && !seen_data) check.empty_leading_idat++;
            seen_data |= length > 0;
            data += length;
        }
        if (chunk_is(p + at, "IEND")) break;
        at = next;
    }
    // Without any image data the library says no by itself.
    check.verdict = data > 0 && data * DEFLATE_MAX_RATIO < rows ? INPUT_TRUNCATED : INPUT_OK;
    return check;
}

uint64_t copy_without_empty_idat(const uint8_t *p, uint64_t n, uint8_t *out) {
    memcpy(out, p, 8);
    uint64_t at = 8, written = 8;
    bool seen_data = false;
    while (at + 12 <= n) {
        uint64_t length = be32(p + at);
        uint64_t next = at + 12 + length;
        if (next > n) break;
        bool idat = chunk_is(p + at, "IDAT");
        if (!(idat && length == 0 && !seen_data)) {
            memcpy(out + written, p + at, (size_t)(next - at));
            written += next - at;
        }
        seen_data |= idat && length > 0;
        at = next;
    }
    return written;
}

// Uncompressed and bit-field BMPs, the kinds stb_image reads: the rows must
// lie between the declared pixel offset and the end of the file.
static bool bmp_complete(const uint8_t *p, uint64_t n) {
    if (n < 18) return false;
    uint64_t offset = le32(p + 10);
    uint32_t header_size = le32(p + 14);
    uint64_t width, height, bits;
    if (header_size == 12) {
        if (n < 26) return false;
        width = le16(p + 18), height = le16(p + 20), bits = le16(p + 24);
    } else {
        if (n < 30) return false;
        int32_t w = (int32_t)le32(p + 18), h = (int32_t)le32(p + 22);
        width = w < 0 ? 0 : (uint64_t)w;
        height = h < 0 ? (uint64_t)(-(int64_t)h) : (uint64_t)h;  // negative: rows top to bottom
        bits = le16(p + 28);
    }
    // A pixel offset inside the headers makes stb_image skip to the end of the file.
    if (offset < 14 + (uint64_t)header_size) return false;
    if (width > 65535 || height > 65535 || bits > 32) return true;  // refused by the library
    uint64_t row = (width * bits + 31) / 32 * 4;
    return offset + row * height <= n;
}

// Skips a chain of GIF sub-blocks; false when the chain runs off the end.
static bool skip_sub_blocks(const uint8_t *p, uint64_t n, uint64_t *at, uint64_t *data = nullptr) {
    for (;;) {
        if (*at >= n) return false;
        uint8_t size = p[(*at)++];
        if (size == 0) return true;
        *at += size;
        if (data) *data += size;
    }
}

// The most pixels LZW data of so many bytes can give: every code takes at
// least min_code_size + 1 bits, and the n-th code after a clear stands for at
// most n pixels (never more than the 4096 entries of the table).
static uint64_t lzw_pixel_bound(uint64_t bytes, uint8_t min_code_size) {
    uint64_t codes = bytes * 8 / ((uint64_t)min_code_size + 1);
    if (codes > 4096) return 4096 * (codes - 4096) + 4096 * 4097 / 2;
    return codes * (codes + 1) / 2;
}

// Only the first image is decoded, so the walk ends with its data.
static InputVerdict gif_check(const uint8_t *p, uint64_t n) {
    if (n < 13) return INPUT_TRUNCATED;
    uint64_t at = 13;
    if (p[10] & 0x80) at += 3ull << ((p[10] & 7) + 1);  // global colour table
    for (;;) {
        if (at >= n) return INPUT_TRUNCATED;
        uint8_t introducer = p[at++];
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            at++;
            if (!skip_sub_blocks(p, n, &at)) return INPUT_TRUNCATED;
        } else if (introducer == 0x2c) {  // image descriptor
            if (at + 9 > n) return INPUT_TRUNCATED;
            uint64_t pixels = (uint64_t)le16(p + at + 4) * le16(p + at + 6);
            uint8_t packed = p[at + 8];
            at += 9;
            if (packed & 0x80) at += 3ull << ((packed & 7) + 1);  // local colour table
            if (at >= n) return INPUT_TRUNCATED;
            uint8_t min_code_size = p[at++];
            uint64_t data = 0;
            if (!skip_sub_blocks(p, n, &at, &data)) return INPUT_TRUNCATED;
            return lzw_pixel_bound(data, min_code_size) < pixels ? INPUT_TRUNCATED : INPUT_OK;
        } else {
            return INPUT_OK;  // a trailer or junk before any image: the library refuses it
        }
    }
}

static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

InputCheck check_input(const uint8_t *bytes, uint64_t length) {
    if (length >= 8 && memcmp(bytes, png_signature, 8) == 0) return png_check(bytes, length);
    // The library takes any run of fill bytes before the start-of-image marker.
    uint64_t fill = 0;
    while (fill < length && bytes[fill] == 0xff) fill++;
    if (fill > 0 && fill < length && bytes[fill] == 0xd8) return {jpeg_check(bytes, length, fill + 1), 0};
    if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M')
        return {bmp_complete(bytes, length) ? INPUT_OK : INPUT_TRUNCATED, 0};
    if (length >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') return {gif_check(bytes, length), 0};
    return {INPUT_OK, 0};
}
