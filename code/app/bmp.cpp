// The BMP writer and reader. The reader meets a file that may have been
// damaged or replaced: every header value it uses is checked against the
// file's size and the image limits, in 64 bits, before anything is allocated.
#include "bmp.h"

#include <cstring>

static void put_u16(u8 *p, u32 v) {
    p[0] = (u8)v;
    p[1] = (u8)(v >> 8);
}

static void put_u32(u8 *p, u32 v) {
    for (int i = 0; i < 4; i++) p[i] = (u8)(v >> (8 * i));
}

static u32 get_u32(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

enum { MASKS_OFFSET = 54 };

static void put_masks(u8 *header, u32 red, u32 green, u32 blue) {
    put_u32(header + MASKS_OFFSET, red);
    put_u32(header + MASKS_OFFSET + 4, green);
    put_u32(header + MASKS_OFFSET + 8, blue);
    put_u32(header + MASKS_OFFSET + 12, 0xff000000u);
}

// Everything not written here is zero: resolutions, colour counts, the colour
// space and the gamma values.
static void write_header(u8 *h, u32 file_size, i64 width, i64 height) {
    memset(h, 0, BMP_HEADER_BYTES);
    h[0] = 'B', h[1] = 'M';
    put_u32(h + 2, file_size);
    put_u32(h + 10, BMP_HEADER_BYTES);
    put_u32(h + 14, 108);
    put_u32(h + 18, (u32)width);
    put_u32(h + 22, (u32)-height);  // negative: rows top to bottom
    put_u16(h + 26, 1);
    put_u16(h + 28, 32);
    put_u32(h + 30, 3);  // bit fields
    put_masks(h, 0x000000ffu, 0x0000ff00u, 0x00ff0000u);
}

BmpBytes encode_bmp(i64 width, i64 height, const u32 *pixels) {
    BmpBytes out = {0, nullptr};
    if (width < 0 || height < 0 || height > ((i64)1 << 31) || width >= ((i64)1 << 31)) return out;
    u64 pixel_bytes;
    if (__builtin_mul_overflow((u64)width, (u64)height, &pixel_bytes) ||
        __builtin_mul_overflow(pixel_bytes, (u64)4, &pixel_bytes))
        return out;
    u64 total = BMP_HEADER_BYTES + pixel_bytes;
    if (total > 0xFFFFFFFFu) return out;
    u8 *bytes = (u8 *)mem_alloc(total);
    if (!bytes) return out;
    write_header(bytes, (u32)total, width, height);
    if (pixel_bytes) memcpy(bytes + BMP_HEADER_BYTES, pixels, (size_t)pixel_bytes);
    out.size = (i64)total;
    out.bytes = bytes;
    return out;
}

void bmp_use_canvas_masks(BmpBytes *bmp) {
    if (bmp->size >= BMP_HEADER_BYTES) put_masks(bmp->bytes, 0x00ff0000u, 0x0000ff00u, 0x000000ffu);
}

i32 decode_bmp(const u8 *bytes, i64 size, Image *out) {
    *out = Image{};
    if (!bytes || size < BMP_HEADER_BYTES) return BMP_TOO_SHORT;
    i64 offset = get_u32(bytes + 10);
    i64 width = (i32)get_u32(bytes + 18);
    i64 height = -(i64)(i32)get_u32(bytes + 22);  // top-down files store it negated
    if (width < BMP_MIN_SIDE || height < BMP_MIN_SIDE) return BMP_BAD_SIZE;
    u64 pixel_bytes;
    if (!image_bytes(width, height, &pixel_bytes)) return BMP_TOO_LARGE;
    if ((u64)offset > (u64)size || pixel_bytes > (u64)size - (u64)offset) return BMP_TRUNCATED;
    u64 capacity = next_power_of_two(pixel_bytes);
    u8 *pixels = (u8 *)mem_alloc(capacity);
    if (!pixels) return BMP_NO_MEMORY;
    memcpy(pixels, bytes + offset, (size_t)pixel_bytes);
    *out = Image{width, height, pixels, capacity, 0, {}};
    return BMP_OK;
}

i32 read_previous_canvas(FileBuffer *file, CanvasState *canvas) {
    Image image;
    i32 result = decode_bmp(file->data, file->size, &image);
    if (result == BMP_OK && canvas_adopt_image(canvas, &image) != CANVAS_OK) {
        mem_free(image.pixels);
        result = BMP_NO_MEMORY;
    }
    file_buffer_free(file);
    return result;
}
