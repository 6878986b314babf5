// The one image format Pellimo reads and writes by itself: the uncompressed
// top-down 32-bit BMP of the cached canvas and of the clipboard bitmap.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"
#include "paint/canvas.h"
#include "platform/platform.h"

enum { BMP_HEADER_BYTES = 122, BMP_MIN_SIDE = 4 };

struct BmpBytes {
    i64 size;
    u8 *bytes;  // from the allocator context; the caller frees it
};

// The whole file image; {0, null} when the image does not fit the format or
// memory runs out. The masks say the pixel bytes are R, G, B, A.
BmpBytes encode_bmp(i64 width, i64 height, const u32 *pixels);
// Rewrites the masks for pixels in the canvas byte order (B, G, R, A).
void bmp_use_canvas_masks(BmpBytes *bmp);

enum BmpReadResult : i32 {
    BMP_OK = 0,
    BMP_TOO_SHORT = 1,     // smaller than the headers
    BMP_BAD_SIZE = 2,      // narrower than 4, not top-down, or shorter than 4 rows
    BMP_TOO_LARGE = 3,     // beyond the image limits
    BMP_TRUNCATED = 4,     // the pixels the header promises are not in the file
    BMP_NO_MEMORY = 5,
};

// A file the writer produced for the canvas, as a new image with a
// power-of-two capacity. Nothing is allocated unless the header's offset and
// size fit the file and the image limits.
i32 decode_bmp(const u8 *bytes, i64 size, Image *out);

// Makes the cached canvas file the canvas (transparency flag from its
// pixels) and frees the file. On any failure the old canvas stays.
// The caller then brings the view and the shadows in line (canvas_replaced).
i32 read_previous_canvas(FileBuffer *file, CanvasState *canvas);
