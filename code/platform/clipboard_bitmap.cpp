// Every field of a bitmap from another program is checked before it decides a
// size or an offset: a header that lies about its image size, its colour table
// or its pixel offset is refused or cut to what the bytes really hold, so the
// decoder behind never reads a file whose own header overstates it.
#include "platform/clipboard_bitmap.h"

#include <string.h>

#include "foundation/image.h"

namespace {

enum : i64 {
    FILE_HEADER = 14,
    MAX_FILE = (i64)512 << 20,
};

enum : u32 { BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3, BI_JPEG = 4, BI_PNG = 5, BI_ALPHABITFIELDS = 6 };

u32 read_u32(const char *p) {
    const u8 *b = (const u8 *)p;
    return (u32)b[0] | (u32)b[1] << 8 | (u32)b[2] << 16 | (u32)b[3] << 24;
}

u16 read_u16(const char *p) {
    const u8 *b = (const u8 *)p;
    return (u16)(b[0] | b[1] << 8);
}

void write_u32(u8 *p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}

// Header sizes of the versions readers know: 40 (info), 52 and 56 (info with
// masks), 64 (OS/2 2.x), 108 (version 4), 124 (version 5).
bool known_header_size(u32 size) {
    static const u32 sizes[] = {40, 52, 56, 64, 108, 124};
    for (u32 s : sizes)
        if (s == size) return true;
    return false;
}

struct DibLayout {
    i64 pixels_at;    // offset of the pixels from the start of the header, at the least
    i64 pixel_bytes;  // what the pixels need; -1 for run-length data, whose length only the data tells
    i64 image_size;   // the header's own claim
};

bool depth_fits(u32 compression, u16 bits) {
    switch (compression) {
    case BI_RGB: return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case BI_RLE8: return bits == 8;
    case BI_RLE4: return bits == 4;
    case BI_BITFIELDS:
    case BI_ALPHABITFIELDS: return bits == 16 || bits == 32;
    default: return false;
    }
}

BitmapResult read_layout(Span dib, DibLayout *layout) {
    if (dib.length < 4) return BITMAP_TOO_SHORT;
    u32 header = read_u32(dib.pointer);
    if (!known_header_size(header)) return header < 40 ? BITMAP_BAD_HEADER : BITMAP_UNSUPPORTED;
    if (dib.length < (i64)header) return BITMAP_TOO_SHORT;
    i64 width = (i32)read_u32(dib.pointer + 4);
    i64 height = (i32)read_u32(dib.pointer + 8);
    u16 planes = read_u16(dib.pointer + 12), bits = read_u16(dib.pointer + 14);
    u32 compression = read_u32(dib.pointer + 16);
    u32 colours = read_u32(dib.pointer + 32);
    if (compression == BI_JPEG || compression == BI_PNG) return BITMAP_UNSUPPORTED;
    if (planes != 1 || !depth_fits(compression, bits) || width <= 0 || height == 0) return BITMAP_BAD_HEADER;
    bool run_length = compression == BI_RLE8 || compression == BI_RLE4;
    if (height < 0 && run_length) return BITMAP_BAD_HEADER;  // run-length bitmaps are bottom-up only
    if (height < 0) height = -height;
    if (!image_size_allowed(width, height)) return BITMAP_TOO_LARGE;

    // A 40-byte header keeps its masks after it; the later versions carry them inside.
    i64 masks = header != 40 ? 0 : compression == BI_BITFIELDS ? 12 : compression == BI_ALPHABITFIELDS ? 16 : 0;
    i64 table_limit = bits <= 8 ? (i64)1 << bits : 256;
    i64 entries = colours == 0 && bits <= 8 ? table_limit : (i64)colours;
    if (entries > table_limit) return BITMAP_BAD_HEADER;
    layout->pixels_at = (i64)header + masks + entries * 4;
    i64 stride = (width * bits + 31) / 32 * 4;
    layout->pixel_bytes = run_length ? -1 : stride * height;
    layout->image_size = read_u32(dib.pointer + 20);
    return BITMAP_OK;
}

// How many pixel bytes to keep of the available ones.
BitmapResult pixel_bytes_kept(const DibLayout &layout, i64 available, i64 *kept) {
    if (available < 0) return BITMAP_TRUNCATED;
    if (layout.pixel_bytes < 0) {
        // Run-length data ends where its header says or where the bytes do.
        i64 claimed = layout.image_size > 0 ? layout.image_size : available;
        *kept = claimed < available ? claimed : available;
        return *kept > 0 ? BITMAP_OK : BITMAP_TRUNCATED;
    }
    if (available < layout.pixel_bytes) return BITMAP_TRUNCATED;
    *kept = layout.pixel_bytes;
    return BITMAP_OK;
}

BitmapResult shape_of_file(Span data, BitmapFileShape *shape) {
    if (data.length < FILE_HEADER + 4) return BITMAP_TOO_SHORT;
    DibLayout layout;
    BitmapResult r = read_layout(Span{data.length - FILE_HEADER, data.pointer + FILE_HEADER}, &layout);
    if (r != BITMAP_OK) return r;
    // The file may leave a gap before the pixels, never less room than the table needs.
    i64 offset = read_u32(data.pointer + 10);
    if (offset < FILE_HEADER + layout.pixels_at || offset > data.length) return BITMAP_BAD_HEADER;
    i64 kept = 0;
    r = pixel_bytes_kept(layout, data.length - offset, &kept);
    if (r != BITMAP_OK) return r;
    if (offset + kept > MAX_FILE) return BITMAP_TOO_LARGE;
    *shape = BitmapFileShape{0, offset + kept, (u32)offset};
    return BITMAP_OK;
}

BitmapResult shape_of_dib(Span data, BitmapFileShape *shape) {
    DibLayout layout;
    BitmapResult r = read_layout(data, &layout);
    if (r != BITMAP_OK) return r;
    i64 kept = 0;
    r = pixel_bytes_kept(layout, data.length - layout.pixels_at, &kept);
    if (r != BITMAP_OK) return r;
    if (FILE_HEADER + layout.pixels_at + kept > MAX_FILE) return BITMAP_TOO_LARGE;
    *shape = BitmapFileShape{FILE_HEADER, layout.pixels_at + kept, (u32)(FILE_HEADER + layout.pixels_at)};
    return BITMAP_OK;
}

}  // namespace

BitmapResult clipboard_bitmap_shape(Span data, BitmapFileShape *shape) {
    *shape = BitmapFileShape{0, 0, 0};
    if (!data.pointer || data.length <= 0) return BITMAP_TOO_SHORT;
    if (data.length > MAX_FILE) return BITMAP_TOO_LARGE;
    // A bare bitmap starts with its header size, which is never "BM" (19778 bytes).
    bool file = data.length >= 2 && data.pointer[0] == 'B' && data.pointer[1] == 'M';
    return file ? shape_of_file(data, shape) : shape_of_dib(data, shape);
}

void clipboard_bitmap_write(Span data, const BitmapFileShape *shape, u8 *out) {
    u8 *body = out + shape->file_header;
    memcpy(body, data.pointer, (size_t)shape->kept);
    if (shape->file_header) {
        memset(out, 0, FILE_HEADER);
        out[0] = 'B', out[1] = 'M';
        write_u32(out + 10, shape->pixel_offset);
    }
    write_u32(out + 2, (u32)(shape->file_header + shape->kept));
}
