// PNG reading. Eight-bit RGB and RGBA without interlacing, what photographs
// and screenshots are, take the fast path: one whole-buffer inflate into the
// known size, then an unfilter of each row into a cached line, from which it
// goes into the host's image in the host's order. Every other layout (palettes, grey, 16 bits, fewer than 8 bits,
// interlacing) goes through libpng, which the conformance tests hold both to.
#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>
#include <png.h>
#include "codecs.h"

static uint32_t be32(const uint8_t *p) {
    return (uint32_t)p[0] << 24 | (uint32_t)p[1] << 16 | (uint32_t)p[2] << 8 | p[3];
}

struct PngLayout {
    uint32_t width, height;
    uint8_t depth, colour, interlace;
    bool has_key;         // a tRNS colour key (RGB only on the fast path)
    uint16_t key[3];
    uint64_t idat_bytes;  // all IDAT data together
    uint32_t idat_count;
    uint64_t first_idat;  // offset of the first IDAT chunk
};

// Walks every chunk up to IEND, checksums included, so a truncated or damaged
// file is refused before anything is allocated for it.
static int32_t read_layout(const uint8_t *p, uint64_t n, PngLayout *layout) {
    *layout = PngLayout{};
    uint64_t at = 8;
    bool header = false;
    for (;;) {
        if (at + 12 > n) return FAST_TRUNCATED;
        uint64_t length = be32(p + at);
        if (length > 0x7fffffffu) return FAST_UNREADABLE;
        uint64_t next = at + 12 + length;
        if (next > n) return FAST_TRUNCATED;
        const uint8_t *type = p + at + 4, *data = p + at + 8;
        if (be32(data + length) != libdeflate_crc32(0, type, (size_t)length + 4)) return FAST_UNREADABLE;
        if (!header) {
            if (memcmp(type, "IHDR", 4) != 0 || length != 13) return FAST_UNREADABLE;
            layout->width = be32(data);
            layout->height = be32(data + 4);
            layout->depth = data[8];
            layout->colour = data[9];
            layout->interlace = data[12];
            if (data[10] != 0 || data[11] != 0) return FAST_UNREADABLE;  // compression and filter method
            header = true;
        } else if (memcmp(type, "IDAT", 4) == 0) {
            if (layout->idat_count++ == 0) layout->first_idat = at;
            layout->idat_bytes += length;
        } else if (memcmp(type, "tRNS", 4) == 0 && layout->colour == 2 && length == 6) {
            layout->has_key = true;
            for (int i = 0; i < 3; i++) layout->key[i] = (uint16_t)(data[2 * i] << 8 | data[2 * i + 1]);
        } else if (memcmp(type, "IEND", 4) == 0) {
            return layout->idat_count ? FAST_OK : FAST_UNREADABLE;
        }
        at = next;
    }
}

static inline uint8_t paeth(uint8_t a, uint8_t b, uint8_t c) {
    int p = a + b - c;
    int pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

// One row of B-byte pixels; prior is the unfiltered row above (zeros for the
// first). The per-pixel loops keep B lanes independent, which the compiler
// turns into vector operations on a pixel at a time.
template <int B>
static bool unfilter_row(uint8_t filter, const uint8_t *src, const uint8_t *prior, uint8_t *dst, size_t bytes) {
    switch (filter) {
    case 0: memcpy(dst, src, bytes); return true;
    case 1:
        for (int i = 0; i < B; i++) dst[i] = src[i];
        for (size_t i = B; i < bytes; i += B)
            for (int k = 0; k < B; k++) dst[i + k] = (uint8_t)(src[i + k] + dst[i + k - B]);
        return true;
    case 2:
        for (size_t i = 0; i < bytes; i++) dst[i] = (uint8_t)(src[i] + prior[i]);
        return true;
    case 3:
        for (int i = 0; i < B; i++) dst[i] = (uint8_t)(src[i] + (prior[i] >> 1));
        for (size_t i = B; i < bytes; i += B)
            for (int k = 0; k < B; k++)
                dst[i + k] = (uint8_t)(src[i + k] + ((dst[i + k - B] + prior[i + k]) >> 1));
        return true;
    case 4:
        for (int i = 0; i < B; i++) dst[i] = (uint8_t)(src[i] + prior[i]);
        for (size_t i = B; i < bytes; i += B)
            for (int k = 0; k < B; k++)
                dst[i + k] = (uint8_t)(src[i + k] + paeth(dst[i + k - B], prior[i + k], prior[i + k - B]));
        return true;
    default: return false;
    }
}

// The filtered rows, inflated in one call into exactly the size they must
// have: into place when it is given, else into a buffer of their own.
static uint8_t *inflate_rows(const uint8_t *p, const PngLayout &layout, uint64_t size, uint8_t *place) {
    const uint8_t *input = p + layout.first_idat + 8;
    uint8_t *joined = nullptr;
    if (layout.idat_count > 1) {
        joined = (uint8_t *)malloc((size_t)layout.idat_bytes);
        if (!joined) return nullptr;
        uint64_t at = layout.first_idat, filled = 0;
        while (filled < layout.idat_bytes) {
            uint64_t length = be32(p + at);
            if (memcmp(p + at + 4, "IDAT", 4) == 0) {
                memcpy(joined + filled, p + at + 8, (size_t)length);
                filled += length;
            }
            at += 12 + length;
        }
        input = joined;
    }
    // From the host, which faults a picture's pages in on another thread;
    // only pictures too small to hold their own filtered rows come here.
    uint8_t *rows = place ? place : (uint8_t *)plugin.allocate(size);
    libdeflate_decompressor *d = rows ? libdeflate_alloc_decompressor() : nullptr;
    bool ok = d && libdeflate_zlib_decompress(d, input, (size_t)layout.idat_bytes, rows, (size_t)size, nullptr) ==
                       LIBDEFLATE_SUCCESS;
    if (d) libdeflate_free_decompressor(d);
    free(joined);
    if (!ok && rows) {
        if (rows != place) plugin.free(rows);
        return nullptr;
    }
    return rows;
}

static int32_t decode_fast(const uint8_t *p, const PngLayout &layout, PluginImage *out) {
    const uint64_t channels = layout.colour == 6 ? 4 : 3, width = layout.width;
    const uint64_t row_bytes = width * channels;
    PluginImage image;
    int32_t made = fast_new_image(layout.width, layout.height, &image);
    if (made != FAST_OK) return made;
    // The filtered rows go into the picture's own buffer, ending where its
    // pixels end (or a byte per row later, for RGBA): every row is unfiltered
    // into a line before the pixels written so far reach it, and opening
    // needs no second picture-sized block.
    const uint64_t filtered = (row_bytes + 1) * layout.height, pixel_bytes = width * 4 * layout.height;
    const uint64_t end = filtered > pixel_bytes ? filtered : pixel_bytes;
    uint8_t *place = end <= image.capacity ? image.pixels + (end - filtered) : nullptr;
    uint8_t *rows = inflate_rows(p, layout, filtered, place);
    // Two alternating lines and a line of zeros above the first row.
    uint8_t *lines = (uint8_t *)calloc(3, (size_t)row_bytes);
    if (!rows || !lines) {
        if (rows && rows != place) plugin.free(rows);
        free(lines);
        plugin.free_image(&image);
        return FAST_UNREADABLE;
    }
    const uint8_t *zeros = lines + 2 * row_bytes;
    bool ok = true;
    for (uint64_t y = 0; y < layout.height && ok; y++) {
        const uint8_t *src = rows + y * (row_bytes + 1);
        uint8_t *host_row = image.pixels + y * width * 4;
        uint8_t *line = lines + (y & 1) * row_bytes;
        const uint8_t *prior = y ? lines + ((y + 1) & 1) * row_bytes : zeros;
        if (channels == 4) {
            ok = unfilter_row<4>(src[0], src + 1, prior, line, (size_t)row_bytes);
            for (uint64_t x = 0; x < width; x++) {
                const uint8_t *s = line + x * 4;
                uint8_t *d = host_row + x * 4;
                d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = s[3];
            }
            continue;
        }
        ok = unfilter_row<3>(src[0], src + 1, prior, line, (size_t)row_bytes);
        for (uint64_t x = 0; x < width; x++) {
            const uint8_t *s = line + x * 3;
            uint8_t *d = host_row + x * 4;
            d[0] = s[2], d[1] = s[1], d[2] = s[0], d[3] = 255;
        }
        if (layout.has_key)
            for (uint64_t x = 0; x < width; x++) {
                const uint8_t *s = line + x * 3;
                if (s[0] == layout.key[0] && s[1] == layout.key[1] && s[2] == layout.key[2])
                    host_row[x * 4 + 3] = 0;
            }
    }
    if (rows != place) plugin.free(rows);
    free(lines);
    if (!ok) {
        plugin.free_image(&image);
        return FAST_UNREADABLE;
    }
    return fast_finish_image(&image, out);
}

// ---------------------------------------------------------------- libpng

struct PngReader {
    const uint8_t *bytes;
    uint64_t length, at;
    jmp_buf fail;
};

static void read_bytes(png_structp png, png_bytep out, size_t count) {
    PngReader *r = (PngReader *)png_get_io_ptr(png);
    if (count > r->length - r->at) png_error(png, "truncated");
    memcpy(out, r->bytes + r->at, count);
    r->at += count;
}

[[noreturn]] static void on_error(png_structp png, png_const_charp) {
    longjmp(((PngReader *)png_get_error_ptr(png))->fail, 1);
}

static void on_warning(png_structp, png_const_charp) {}

// Everything libpng reads, reduced to eight-bit B, G, R, A with the samples as
// they are: no gamma or colour conversion, 16-bit samples keep their high byte.
static int32_t decode_libpng(const uint8_t *bytes, uint64_t length, PluginImage *out) {
    PngReader reader = {bytes, length, 0, {}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, on_error, on_warning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return FAST_UNREADABLE;
    }
    // Volatile: both change between setjmp and a possible longjmp.
    PluginImage *volatile image = nullptr;
    png_bytep *volatile row_pointers = nullptr;
    PluginImage made = {};
    if (setjmp(reader.fail)) {
        png_destroy_read_struct(&png, &info, nullptr);
        if (row_pointers) plugin.free(row_pointers);
        if (image) plugin.free_image(image);
        return FAST_UNREADABLE;
    }
    png_set_read_fn(png, &reader, read_bytes);
    png_read_info(png, info);
    png_set_expand(png);
    png_set_gray_to_rgb(png);
    png_set_strip_16(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    uint32_t width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (fast_new_image(width, height, &made) != FAST_OK) {
        png_destroy_read_struct(&png, &info, nullptr);
        return FAST_NO_IMAGE;
    }
    image = &made;
    row_pointers = (png_bytep *)plugin.allocate((uint64_t)height * sizeof(png_bytep));
    if (!row_pointers) png_error(png, "out of memory");
    for (uint32_t y = 0; y < height; y++) row_pointers[y] = made.pixels + (uint64_t)y * width * 4;
    png_read_image(png, row_pointers);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    plugin.free(row_pointers);
    return fast_finish_image(&made, out);
}

int32_t png_decode(const uint8_t *bytes, uint64_t length, PluginImage *out) {
    PngLayout layout;
    int32_t walked = read_layout(bytes, length, &layout);
    if (walked != FAST_OK) return walked;
    uint64_t pixel_bytes = 0;
    // Refused before any decoding, through the host so that it knows the size.
    PluginImage none = {};
    if (!image_bytes(layout.width, layout.height, &pixel_bytes)) return fast_new_image(layout.width, layout.height, &none);
    bool fast = layout.depth == 8 && layout.interlace == 0 && (layout.colour == 2 || layout.colour == 6);
    return fast ? decode_fast(bytes, layout, out) : decode_libpng(bytes, length, out);
}
