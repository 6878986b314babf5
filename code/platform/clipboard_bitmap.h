// Bitmaps handed over by other programs become BMP files a decoder can read:
// either a bare device-independent bitmap (header, optional masks and colour
// table, pixels) that gains a file header, or a BMP file that is checked and cut
// to what its header accounts for. Pure: tested and fuzzed on its own.
#pragma once
#include "foundation/types.h"

enum BitmapResult : i32 {
    BITMAP_OK = 0,
    BITMAP_TOO_SHORT = 1,    // shorter than the header it starts with
    BITMAP_BAD_HEADER = 2,   // a field no bitmap can have (planes, depth, compression, offsets)
    BITMAP_TOO_LARGE = 3,    // above 65,535 pixels a side, 2^28 pixels or 512 MiB
    BITMAP_TRUNCATED = 4,    // fewer pixel bytes than the header's size needs
    BITMAP_UNSUPPORTED = 5,  // JPEG or PNG inside a bitmap, or a header size no reader knows
};

// How the file is put together: file_header bytes made here (14 for a bare
// bitmap, 0 when the data already is a file), then the first kept bytes of the data.
struct BitmapFileShape {
    i64 file_header;
    i64 kept;
    u32 pixel_offset;  // from the start of the file
};

BitmapResult clipboard_bitmap_shape(Span data, BitmapFileShape *shape);

// Writes the file_header + kept bytes of the file into out; its size field
// always equals that total.
void clipboard_bitmap_write(Span data, const BitmapFileShape *shape, u8 *out);
