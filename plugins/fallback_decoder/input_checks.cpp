// stb_image reads past the end of a BMP or GIF as zero bytes and stops a PNG
// at IEND without its checksum, so a truncated file, or a few header bytes that
// promise a huge image, would "decode" into a picture of nothing. Its JPEG
// reader trusts the code counts of Huffman tables and decodes with tables that
// were never defined, both of which let a file reach outside its arrays.
// These walks refuse such files before the library reads a byte of them.
#include "input_checks.h"
#include <cstring>

static uint32_t le16(const uint8_t *p) { return (uint32_t)p[0] | (uint32_t)p[1] << 8; }
static uint32_t le32(const uint8_t *p) { return le16(p) | le16(p + 2) << 16; }
static uint32_t be16(const uint8_t *p) { return (uint32_t)p[0] << 8 | p[1]; }
static uint32_t be32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

// Every chunk up to and including IEND, checksum and all, inside the file.
static bool png_complete(const uint8_t *p, uint64_t n) {
    uint64_t at = 8;
    for (;;) {
        if (at + 12 > n) return false;
        uint64_t next = at + 12 + (uint64_t)be32(p + at);
        if (next > n) return false;
        if (p[at + 4] == 'I' && p[at + 5] == 'E' && p[at + 6] == 'N' && p[at + 7] == 'D') return true;
        at = next;
    }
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
static bool skip_sub_blocks(const uint8_t *p, uint64_t n, uint64_t *at) {
    for (;;) {
        if (*at >= n) return false;
        uint8_t size = p[(*at)++];
        if (size == 0) return true;
        *at += size;
    }
}

// Only the first image is decoded, so the walk ends with its data.
static bool gif_complete(const uint8_t *p, uint64_t n) {
    if (n < 13) return false;
    uint64_t at = 13;
    if (p[10] & 0x80) at += 3ull << ((p[10] & 7) + 1);  // global colour table
    for (;;) {
        if (at >= n) return false;
        uint8_t introducer = p[at++];
        if (introducer == 0x21) {  // extension: label, then sub-blocks
            at++;
            if (!skip_sub_blocks(p, n, &at)) return false;
        } else if (introducer == 0x2c) {  // image descriptor
            if (at + 9 > n) return false;
            uint8_t packed = p[at + 8];
            at += 9;
            if (packed & 0x80) at += 3ull << ((packed & 7) + 1);  // local colour table
            at++;  // LZW minimum code size
            return skip_sub_blocks(p, n, &at);
        } else {
            return true;  // a trailer or junk before any image: the library refuses it
        }
    }
}

// What the walk of a JPEG has seen so far: the Huffman tables defined, and
// whether the scans are progressive (which decides the tables a scan uses).
struct JpegState {
    bool dc[4], ac[4];
    bool progressive;
};

// The library reads zeros past the end of the data.
static uint8_t byte_at(const uint8_t *p, uint64_t n, uint64_t i) { return i < n ? p[i] : 0; }

// The library writes the code sizes of a Huffman table into an array of 257
// entries without checking the counts, which may add up to 4080: a few bytes
// of a JPEG could overwrite its decoder state. It also reads each table whole
// even when that overruns the segment.
static bool dht_sound(const uint8_t *p, uint64_t n, uint64_t at, uint64_t segment_end, JpegState *state) {
    while (at < segment_end) {
        uint8_t kind = byte_at(p, n, at);
        uint32_t codes = 0;
        for (uint64_t i = at + 1; i <= at + 16; i++) codes += byte_at(p, n, i);
        if (codes > 256) return false;
        uint8_t table = kind & 15;
        if (kind >> 4 <= 1 && table <= 3) (kind >> 4 ? state->ac : state->dc)[table] = true;
        at += 17 + codes;
    }
    return true;
}

// A scan that decodes with a Huffman table no DHT defined would make the
// library read its uninitialised tables, with indices anywhere.
static bool sos_sound(const uint8_t *p, uint64_t n, uint64_t at, const JpegState *state) {
    uint8_t components = byte_at(p, n, at);
    uint64_t tail = at + 1 + 2 * (uint64_t)components;
    uint8_t spectral_start = byte_at(p, n, tail);
    uint8_t refinement = byte_at(p, n, tail + 2) >> 4;
    // Baseline scans use both tables; progressive DC scans only the DC table,
    // and not at all when refining; progressive AC scans only the AC table.
    bool uses_dc = !state->progressive || (spectral_start == 0 && refinement == 0);
    bool uses_ac = !state->progressive || spectral_start != 0;
    for (uint8_t c = 0; c < components; c++) {
        uint8_t tables = byte_at(p, n, at + 2 + 2 * (uint64_t)c);
        uint8_t dc = tables >> 4, ac = tables & 15;
        if (dc > 3 || ac > 3) return true;  // the library refuses the scan
        if ((uses_dc && !state->dc[dc]) || (uses_ac && !state->ac[ac])) return false;
    }
    return true;
}

static bool jpeg_sound(const uint8_t *p, uint64_t n, uint64_t at) {
    JpegState state = {};
    while (at + 1 < n) {
        if (p[at] != 0xff) {
            // Entropy-coded data of a scan runs to the next marker.
            const void *next = memchr(p + at, 0xff, (size_t)(n - at));
            if (!next) return true;
            at = (uint64_t)((const uint8_t *)next - p);
            continue;
        }
        uint8_t marker = p[at + 1];
        // Stuffed zero, restart markers and fill bytes carry no segment.
        if (marker == 0x00 || marker == 0xff || (marker >= 0xd0 && marker <= 0xd7) || marker == 0x01) {
            at += marker == 0xff ? 1 : 2;
            continue;
        }
        if (marker == 0xd9) return true;  // end of image
        if (at + 4 > n) return true;
        uint64_t segment = be16(p + at + 2);
        if (segment < 2) return true;  // the library refuses a bad length
        uint64_t end = at + 2 + segment;
        if (marker == 0xc0 || marker == 0xc1 || marker == 0xc2) state.progressive = marker == 0xc2;
        if (marker == 0xc4 && !dht_sound(p, n, at + 4, end, &state)) return false;
        if (marker == 0xda && !sos_sound(p, n, at + 4, &state)) return false;
        at = end;
    }
    return true;
}

static const uint8_t png_signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};

bool input_is_acceptable(const uint8_t *bytes, uint64_t length) {
    if (length >= 8) {
        bool png = true;
        for (int i = 0; i < 8; i++) png &= bytes[i] == png_signature[i];
        if (png) return png_complete(bytes, length);
    }
    // The library takes any run of fill bytes before the start-of-image marker.
    uint64_t fill = 0;
    while (fill < length && bytes[fill] == 0xff) fill++;
    if (fill > 0 && fill < length && bytes[fill] == 0xd8) return jpeg_sound(bytes, length, fill + 1);
    if (length >= 2 && bytes[0] == 'B' && bytes[1] == 'M') return bmp_complete(bytes, length);
    if (length >= 6 && bytes[0] == 'G' && bytes[1] == 'I' && bytes[2] == 'F') return gif_complete(bytes, length);
    return true;
}
