// Bitmaps from the clipboard against arbitrary bytes: the conversion must never
// read past the input, and every file it makes must be one whose header tells
// the truth about it, so converting that file again keeps it as it is.
#include <stdlib.h>
#include <string.h>

#include "platform/clipboard_bitmap.h"

static u32 field(const u8 *p) { return (u32)p[0] | (u32)p[1] << 8 | (u32)p[2] << 16 | (u32)p[3] << 24; }

extern "C" int LLVMFuzzerTestOneInput(const u8 *data, size_t size) {
    // An exact-size copy, so reading one byte too far is caught.
    char *copy = (char *)malloc(size ? size : 1);
    if (size) memcpy(copy, data, size);
    Span in = {(i64)size, copy};
    BitmapFileShape shape;
    if (clipboard_bitmap_shape(in, &shape) == BITMAP_OK) {
        i64 total = shape.file_header + shape.kept;
        if (shape.kept > (i64)size || total < 18 || shape.pixel_offset > total) abort();
        u8 *out = (u8 *)malloc((size_t)total);
        clipboard_bitmap_write(in, &shape, out);
        if (out[0] != 'B' || out[1] != 'M' || field(out + 2) != (u32)total || field(out + 10) != shape.pixel_offset)
            abort();
        BitmapFileShape again;
        if (clipboard_bitmap_shape(Span{total, (const char *)out}, &again) != BITMAP_OK || again.file_header != 0 ||
            again.kept != total || again.pixel_offset != shape.pixel_offset)
            abort();
        free(out);
    }
    free(copy);
    return 0;
}
