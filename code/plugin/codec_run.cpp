// Running a chosen codec on host images. Plug-ins of the first interface
// version see pixels as R, G, B, A bytes while the host keeps B, G, R, A, so
// every crossing with them exchanges red and blue here and nowhere else.
#include <cstring>
#include "plugin_host.h"

static inline u32 red_blue_exchanged(u32 v) { return (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16); }

void swap_red_blue(Image *image) {
    u64 bytes = 0;
    if (!image || !image->pixels || !image_bytes(image->width, image->height, &bytes)) return;
    if (bytes > image->capacity) return;
    // Whole pixels at a time (the buffer comes from the allocator, so it is
    // aligned for them): the compiler turns this into vector shuffles.
    u32 *p = (u32 *)image->pixels;
    u64 count = bytes / 4;
    for (u64 i = 0; i < count; i++) p[i] = red_blue_exchanged(p[i]);
}

// A fresh decode into host order in one pass: red and blue exchanged, and the
// alpha flags found on the way (any alpha not 255; any strictly between).
static void into_host_order(Image *image) {
    u64 bytes = 0;
    if (!image_bytes(image->width, image->height, &bytes)) return;
    u32 *p = (u32 *)image->pixels;
    u64 count = bytes / 4;
    u32 not_opaque = 0, partial = 0;
    for (u64 i = 0; i < count; i++) {
        u32 v = p[i], a = v >> 24;
        p[i] = red_blue_exchanged(v);
        not_opaque |= a ^ 255u;
        partial |= (u32)((u8)(a + 1) > 1);  // neither 255 nor 0
    }
    u8 flags = partial ? IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA : not_opaque ? IMAGE_HAS_TRANSPARENCY : 0;
    image->flags = (u8)(image->flags & ~(IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA)) | flags;
}

void free_image(Image *image) { host_free_image(image); }

// A decoder's word that it succeeded is not enough to hand the record on: the
// rest of the program indexes pixels by width and height.
static bool usable_image(const Image *image) {
    u64 bytes = 0;
    return image->pixels && image_bytes(image->width, image->height, &bytes) && bytes <= image->capacity;
}

static bool in_host_order(CodecRef codec) {
    const PluginDescriptor *p = plugin_at(codec.plugin);
    return p && p->version >= PLUGIN_VERSION_HOST_ORDER;
}

i32 decode_image(CodecRef decoder, Span file_bytes, Image *out) {
    const PluginDecoder *d = decoder_at(decoder);
    if (!d || !d->decode || !out) return CODEC_MISSING;
    PluginFileSpan file = {file_bytes.length > 0 ? (u64)file_bytes.length : 0, (u8 *)file_bytes.pointer};
    Image decoded = {};
    // A decoder in host order leaves nothing to exchange, and the alpha scan
    // of set pixels is then the only pass after it.
    const bool host_order = in_host_order(decoder);
    host_defer_alpha_scan(!host_order);
    i32 result = d->decode(&file, &decoded);
    host_end_prefault();
    host_defer_alpha_scan(false);
    if (result != 0) return result;
    if (!usable_image(&decoded)) return CODEC_BAD_IMAGE;
    if (!host_order) into_host_order(&decoded);
    *out = decoded;
    return 0;
}

i32 encode_image(CodecRef encoder, Image *image, PluginFileSpan *out) {
    const PluginEncoder *e = encoder_at(encoder);
    if (!e || !e->encode || !image || !out) return CODEC_MISSING;
    PluginFileSpan encoded = {};
    const bool host_order = in_host_order(encoder);
    if (!host_order) swap_red_blue(image);
    i32 result = e->encode(image, &encoded);
    // Back to host order whatever happened: the canvas stays on screen.
    if (!host_order) swap_red_blue(image);
    if (result != 0) return result;
    *out = encoded;
    return 0;
}
