// Arbitrary bytes as the cached canvas file: the reader must refuse or
// decode them without reading past the input or allocating without bound.
#include <cstring>

#include "app/bmp.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Image image;
    if (decode_bmp(data, (i64)size, &image) == BMP_OK) {
        // A decoded image holds exactly what its size says.
        volatile u8 last = image.pixels[image.width * image.height * 4 - 1];
        (void)last;
        mem_free(image.pixels);
    }
    // The same bytes through the whole restore, as the platform hands a file
    // over: 32 bytes of padding before the data, freed by the reader.
    u8 *block = (u8 *)mem_alloc(size + 64);
    if (!block) return 0;
    memcpy(block + 32, data, size);
    FileBuffer file = {(i64)size, block + 32};
    CanvasState canvas = canvas_state_initial();
    if (read_previous_canvas(&file, &canvas) == BMP_OK) {
        bool was_modified;
        canvas_replaced(&canvas, &was_modified);
    }
    canvas_free(&canvas);
    return 0;
}
