// Saving the canvas with an encoder, and the two naming rules of save-as.
#include <cstdint>
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin_host.h"

// Platform write codes (1 cannot create, 3 write failed) become thousands so
// that the caller can tell them from the encoder's own small codes.
enum { WRITE_CODE_SCALE = 1000, WRITE_FAILED = 3 };

i32 save_image_with_encoder(Image *canvas, CodecRef encoder, Span path) {
    PluginFileSpan encoded = {};
    i32 result = encode_image(encoder, canvas, &encoded);
    if (result != 0) return result;
    i32 written = WRITE_FAILED;
    // The whole-file writer counts in 32 bits; a larger output cannot be saved.
    if (encoded.length <= UINT32_MAX)
        written = platform_write_file(path, (u32)encoded.length, encoded.bytes, true);
    mem_free(encoded.bytes);
    return written ? written * WRITE_CODE_SCALE : 0;
}
