// PNG writing on libdeflate: the smallest lossless layout the picture allows
// (grey, a palette, either at 1, 2 or 4 bits a pixel when its levels or colours
// fit, RGB without the alpha channel of an opaque picture), rows
// filtered with the filter libpng's heuristic would choose, and one
// whole-buffer deflate.
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include "codecs.h"

// Level 5 compresses within a percent of zlib's default level at about two
// thirds of libdeflate's level 6 time (bench_codec measures both).
enum { DEFLATE_LEVEL = 5 };

enum Layout : uint8_t { GREY = 0, RGB = 2, PALETTE = 3, GREY_ALPHA = 4, RGBA = 6 };

struct Palette {
    uint32_t colours[256];
    int count;
    uint32_t slots[1024];  // open addressing over the colour's bytes
    uint8_t used[1024];
    uint8_t index_of[1024];
};

static int palette_find(Palette *p, uint32_t colour, bool add) {
    for (uint32_t h = (colour * 2654435761u) >> 22;; h = (h + 1) & 1023) {
        if (!p->used[h]) {
            if (!add || p->count == 256) return -1;
            p->used[h] = 1;
            p->slots[h] = colour;
            p->index_of[h] = (uint8_t)p->count;
            p->colours[p->count] = colour;
            return p->count++;
        }
        if (p->slots[h] == colour) return p->index_of[h];
    }
}

struct Analysis {
    bool opaque, grey;
    bool fits_palette;
};

// One pass; the palette is given up at the 257th colour, which a photograph
// reaches within its first rows.
static Analysis analyse(const uint8_t *px, uint64_t count, Palette *palette) {
    Analysis a = {true, true, true};
    palette->count = 0;
    memset(palette->used, 0, sizeof palette->used);
    for (uint64_t i = 0; i < count; i++) {
        const uint8_t *p = px + i * 4;
        a.opaque &= p[3] == 255;
        a.grey &= p[0] == p[1] && p[1] == p[2];
        if (a.fits_palette) {
            uint32_t c;
            memcpy(&c, p, 4);
            a.fits_palette = palette_find(palette, c, true) >= 0;
        }
        if (!a.opaque && !a.grey && !a.fits_palette) break;
    }
    return a;
}

struct Format {
    Layout layout;
    int bits;  // per sample: 8, or 1, 2 or 4 for grey and palette pictures
};

// The fewest bits a palette of count colours is indexed with.
static int index_bits(int count) { return count <= 2 ? 1 : count <= 4 ? 2 : count <= 16 ? 4 : 8; }

// A grey picture of at most 16 levels, all of them steps of 255 / (2^bits - 1)
// (0 and 255 for one bit), is written at that depth without a palette.
static int grey_bits(const Palette &p) {
    for (int bits = 1; bits <= 4; bits *= 2) {
        const int step = 255 / ((1 << bits) - 1);
        bool fits = p.count <= (1 << bits);
        for (int i = 0; i < p.count && fits; i++) fits = (p.colours[i] & 0xFF) % step == 0;
        if (fits) return bits;
    }
    return 8;
}

static Format choose(const Analysis &a, const Palette &p) {
    if (a.grey && a.opaque) {
        // Up to 16 levels a small palette beats eight bits of grey; more
        // levels are as small in grey and need no PLTE.
        const int bits = a.fits_palette ? grey_bits(p) : 8;
        if (bits < 8 || !a.fits_palette || index_bits(p.count) == 8) return Format{GREY, bits};
        return Format{PALETTE, index_bits(p.count)};
    }
    if (a.fits_palette) return Format{PALETTE, index_bits(p.count)};
    if (a.grey) return Format{GREY_ALPHA, 8};
    return Format{a.opaque ? RGB : RGBA, 8};
}

static int bytes_per_pixel(Layout l) { return l == GREY || l == PALETTE ? 1 : l == GREY_ALPHA ? 2 : l == RGB ? 3 : 4; }

// Bytes of one packed row: below eight bits the samples share bytes, the first
// in the highest bits, and a row ends on a whole byte.
static uint64_t packed_row_bytes(uint64_t width, Format f) {
    return f.bits == 8 ? width * (uint64_t)bytes_per_pixel(f.layout) : (width * (uint64_t)f.bits + 7) / 8;
}

// Samples of one byte each packed bits wide, in place (dst may be samples).
static void pack_bits(const uint8_t *samples, uint64_t width, int bits, uint8_t *dst) {
    const int per_byte = 8 / bits;
    for (uint64_t x = 0, out = 0; x < width; out++) {
        uint8_t byte = 0;
        for (int k = 0; k < per_byte; k++, x++)
            byte = (uint8_t)(byte << bits | (x < width ? samples[x] : 0));
        dst[out] = byte;
    }
}

// One row of the picture (B, G, R, A, the host's order) in the chosen layout;
// dst has room for a byte per pixel below eight bits.
static void pack_row(const uint8_t *src, uint64_t width, Format format, Palette *palette, uint8_t *dst) {
    switch (format.layout) {
    case GREY: {
        const uint8_t step = (uint8_t)(format.bits == 8 ? 1 : 255 / ((1 << format.bits) - 1));
        for (uint64_t x = 0; x < width; x++) dst[x] = (uint8_t)(src[x * 4] / step);
        break;
    }
    case GREY_ALPHA:
        for (uint64_t x = 0; x < width; x++) dst[2 * x] = src[x * 4], dst[2 * x + 1] = src[x * 4 + 3];
        break;
    case RGB:
        for (uint64_t x = 0; x < width; x++)
            dst[3 * x] = src[x * 4 + 2], dst[3 * x + 1] = src[x * 4 + 1], dst[3 * x + 2] = src[x * 4];
        break;
    case PALETTE:
        for (uint64_t x = 0; x < width; x++) {
            uint32_t c;
            memcpy(&c, src + x * 4, 4);
            dst[x] = (uint8_t)palette_find(palette, c, false);
        }
        break;
    case RGBA:
        for (uint64_t x = 0; x < width; x++) {
            const uint8_t *s = src + x * 4;
            uint8_t *d = dst + x * 4;
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
        }
        break;
    }
    if (format.bits < 8) pack_bits(dst, width, format.bits, dst);
}

static inline uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    int p = a + b - c;
    int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

static inline uint32_t cost(uint8_t v) { return v < 128 ? v : 256u - v; }

// The row filtered with filter f; returns the sum of its bytes read as signed.
template <int F>
static uint64_t filtered_with(const uint8_t *row, const uint8_t *prior, size_t n, int bpp, uint8_t *out) {
    uint64_t sum = 0;
    for (size_t i = 0; i < n; i++) {
        uint8_t a = i >= (size_t)bpp ? row[i - bpp] : 0, b = prior[i];
        uint8_t c = i >= (size_t)bpp ? prior[i - bpp] : 0;
        uint8_t predicted = F == 0 ? 0 : F == 1 ? a : F == 2 ? b : F == 3 ? (uint8_t)((a + b) >> 1) : paeth(a, b, c);
        out[i] = (uint8_t)(row[i] - predicted);
        sum += cost(out[i]);
    }
    return sum;
}

// Filters row (prior: the row above, zeros for the first) with each of the
// five filters and keeps the one whose bytes sum smallest: libpng's heuristic.
static void filter_row(const uint8_t *row, const uint8_t *prior, size_t n, int bpp, uint8_t *out,
                       uint8_t *scratch) {
    uint64_t (*const filters[5])(const uint8_t *, const uint8_t *, size_t, int, uint8_t *) = {
        filtered_with<0>, filtered_with<1>, filtered_with<2>, filtered_with<3>, filtered_with<4>};
    uint64_t best = filters[0](row, prior, n, bpp, out + 1);
    out[0] = 0;
    for (uint8_t f = 1; f <= 4; f++) {
        uint64_t sum = filters[f](row, prior, n, bpp, scratch);
        if (sum < best) {
            best = sum;
            memcpy(out + 1, scratch, n);
            out[0] = f;
        }
    }
}

static void put32(uint8_t *p, uint32_t v) {
    for (int i = 0; i < 4; i++) p[i] = (uint8_t)(v >> (24 - 8 * i));
}

// A chunk whose data already sits in the buffer at its place (after 8 bytes
// left for length and type), then its checksum.
static void close_chunk(OutBuffer *out, uint64_t start, const char *type) {
    uint64_t length = out->length - start - 8;
    put32(out->bytes + start, (uint32_t)length);
    memcpy(out->bytes + start + 4, type, 4);
    uint8_t crc[4];
    put32(crc, libdeflate_crc32(0, out->bytes + start + 4, (size_t)length + 4));
    out_append(out, crc, 4);
}

static void chunk(OutBuffer *out, const char *type, const void *data, uint64_t length) {
    uint64_t start = out->length;
    uint8_t head[8] = {};
    out_append(out, head, 8);
    out_append(out, data, length);
    if (!out->failed) close_chunk(out, start, type);
}

int32_t png_encode(const PluginImage *image, PluginFileSpan *span) {
    uint64_t bytes = fast_pixel_bytes(image);
    if (!bytes || image->width > 0x7fffffff || image->height > 0x7fffffff) return FAST_ENCODE_FAILED;
    const uint64_t width = (uint64_t)image->width, height = (uint64_t)image->height;
    Palette *palette = (Palette *)malloc(sizeof(Palette));
    if (!palette) return FAST_ENCODE_NO_BUFFER;
    Analysis analysis = analyse(image->pixels, width * height, palette);
    const Format format = choose(analysis, *palette);
    const Layout layout = format.layout;
    // Filters predict whole bytes, so below eight bits a pixel counts as one.
    int bpp = bytes_per_pixel(layout);
    uint64_t row_bytes = packed_row_bytes(width, format), filtered_bytes = (row_bytes + 1) * height;
    // Each line has room for a byte per pixel, which a row below eight bits
    // is unpacked into before it is packed.
    const uint64_t line_bytes = row_bytes > width ? row_bytes : width;
    uint8_t *filtered = (uint8_t *)malloc((size_t)filtered_bytes);
    uint8_t *lines = (uint8_t *)calloc(3, (size_t)line_bytes);  // this row, the row above, scratch
    libdeflate_compressor *compressor = libdeflate_alloc_compressor(DEFLATE_LEVEL);
    OutBuffer out = {};
    bool ok = filtered && lines && compressor;
    if (ok) {
        for (uint64_t y = 0; y < height; y++) {
            uint8_t *row = lines + (y & 1) * line_bytes, *prior = lines + ((y + 1) & 1) * line_bytes;
            if (y == 0) memset(prior, 0, (size_t)row_bytes);
            pack_row(image->pixels + y * width * 4, width, format, palette, row);
            uint8_t *dst = filtered + y * (row_bytes + 1);
            // A palette's indices have no order to predict: libpng leaves them unfiltered too.
            if (layout == PALETTE) dst[0] = 0, memcpy(dst + 1, row, (size_t)row_bytes);
            else filter_row(row, prior, (size_t)row_bytes, bpp, dst, lines + 2 * line_bytes);
        }
        static const uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
        out_append(&out, signature, 8);
        uint8_t header[13];
        put32(header, (uint32_t)width);
        put32(header + 4, (uint32_t)height);
        header[8] = (uint8_t)format.bits, header[9] = layout, header[10] = header[11] = header[12] = 0;
        chunk(&out, "IHDR", header, 13);
        if (layout == PALETTE) {
            uint8_t plte[768], trns[256];
            int last_translucent = -1;
            for (int i = 0; i < palette->count; i++) {
                const uint8_t *c = (const uint8_t *)&palette->colours[i];  // B, G, R, A
                plte[3 * i] = c[2], plte[3 * i + 1] = c[1], plte[3 * i + 2] = c[0], trns[i] = c[3];
                if (c[3] != 255) last_translucent = i;
            }
            chunk(&out, "PLTE", plte, (uint64_t)palette->count * 3);
            if (last_translucent >= 0) chunk(&out, "tRNS", trns, (uint64_t)last_translucent + 1);
        }
        // One IDAT while it fits a chunk's length field, which it all but always does.
        uint64_t bound = libdeflate_zlib_compress_bound(compressor, (size_t)filtered_bytes);
        uint64_t start = out.length;
        if (out_reserve(&out, start + 8 + bound + 12 + 12)) {
            out.length = start + 8;
            size_t packed = libdeflate_zlib_compress(compressor, filtered, (size_t)filtered_bytes,
                                                     out.bytes + out.length, (size_t)bound);
            ok = packed > 0 && packed <= 0x7fffffff;
            out.length += packed;
            if (ok) close_chunk(&out, start, "IDAT");
        }
        chunk(&out, "IEND", nullptr, 0);
    }
    if (compressor) libdeflate_free_compressor(compressor);
    free(filtered);
    free(lines);
    free(palette);
    if (!filtered || !lines || !compressor) {
        out_discard(&out);
        return FAST_ENCODE_NO_BUFFER;
    }
    return out_finish(&out, span, ok);
}
