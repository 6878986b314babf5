// Saving the canvas with an encoder.
// A format without alpha gets the picture flattened over a background
// first, so erased areas do not come back with the colours they had.
#include <atomic>
#include <cstdint>
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin_host.h"

// Platform write codes (1 cannot create, 3 write failed) become thousands so
// that the caller can tell them from the encoder's own small codes; the
// system's reason (a FileError) rides in the units, since a save on a worker
// thread cannot be asked about it later.
enum { WRITE_FAILED = 3 };

// Set from the main thread, read by the save's worker.
static std::atomic<u32> flatten_background{SAVE_FLATTEN_WHITE};
static std::atomic<bool> last_flattened{false};

void save_set_flatten_background(u32 pixel) { flatten_background.store(pixel | 0xff000000u); }

bool save_take_flattened(void) { return last_flattened.exchange(false); }

bool format_keeps_no_alpha(Span extension) {
    return extensions_equal(extension, SPAN_LITERAL("jpg")) || extensions_equal(extension, SPAN_LITERAL("jpeg")) ||
           extensions_equal(extension, SPAN_LITERAL("jpe"));
}

static bool any_alpha_below_255(const Image *image) {
    u64 bytes = 0;
    if (!image->pixels || !image_bytes(image->width, image->height, &bytes)) return false;
    const u32 *p = (const u32 *)image->pixels;
    u32 all = 0xffffffffu;
    for (u64 i = 0; i < bytes / 4; i++) all &= p[i];
    return (all >> 24) != 255;
}

static inline u32 over(u32 source, u32 background, u32 alpha, int shift) {
    u32 s = source >> shift & 255, b = background >> shift & 255;
    return (s * alpha + b * (255 - alpha) + 127) / 255 << shift;
}

// The picture composited over background (alpha ignored) into a new opaque
// image; false when it cannot be created.
static bool flatten_over(const Image *image, u32 background, Image *out) {
    PluginImageSize size = {image->width, image->height};
    if (host_create_image(out, &size) != 0) return false;
    const u32 *from = (const u32 *)image->pixels;
    u32 *to = (u32 *)out->pixels;
    const u64 count = (u64)image->width * (u64)image->height;
    for (u64 i = 0; i < count; i++) {
        u32 v = from[i], a = v >> 24;
        to[i] = 0xff000000u | over(v, background, a, 16) | over(v, background, a, 8) | over(v, background, a, 0);
    }
    return true;
}

i32 save_image_with_encoder(Image *canvas, CodecRef encoder, Span path) {
    PluginFileSpan encoded = {};
    const PluginEncoder *e = encoder_at(encoder);
    bool flatten = e && e->extension && format_keeps_no_alpha(Span{(i64)e->extension_length, e->extension}) &&
                   any_alpha_below_255(canvas);
    i32 result = 0;
    if (flatten) {
        // A copy, since the picture on screen keeps its transparency.
        Image flat = {};
        if (!flatten_over(canvas, flatten_background.load(), &flat)) return CODEC_NO_MEMORY;
        result = encode_image(encoder, &flat, &encoded);
        host_free_image(&flat);
    } else {
        result = encode_image(encoder, canvas, &encoded);
    }
    if (result != 0) return result;
    i32 written = WRITE_FAILED;
    // The whole-file writer counts in 32 bits; a larger output cannot be saved.
    if (encoded.length <= UINT32_MAX)
        written = platform_write_file(path, (u32)encoded.length, encoded.bytes, true);
    mem_free(encoded.bytes);
    if (written) return written * SAVE_WRITE_CODE_SCALE + (i32)platform_last_file_error();
    last_flattened.store(flatten);
    return 0;
}
