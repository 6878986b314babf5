// WebP through libwebp: decoded straight into the host's image, encoded
// either without loss or at a photographic quality, transparency kept both ways.
#include <cstdlib>
#include <webp/decode.h>
#include <webp/encode.h>
#include "codecs.h"

enum { LOSSY_QUALITY = 90 };

int32_t webp_decode(const uint8_t *bytes, uint64_t length, PluginImage *out) {
    // The RIFF header gives the file's length, which tells a cut file from a damaged one.
    uint64_t riff_size = (uint64_t)bytes[4] | (uint64_t)bytes[5] << 8 | (uint64_t)bytes[6] << 16 |
                         (uint64_t)bytes[7] << 24;
    if (length < riff_size + 8) return FAST_TRUNCATED;
    WebPBitstreamFeatures features;
    VP8StatusCode status = WebPGetFeatures(bytes, (size_t)length, &features);
    if (status == VP8_STATUS_NOT_ENOUGH_DATA) return FAST_TRUNCATED;
    if (status != VP8_STATUS_OK) return FAST_UNREADABLE;
    // Only the first frame of an animation would be shown: such files are
    // refused rather than opened as a still.
    if (features.has_animation) return FAST_UNREADABLE;
    PluginImage image;
    int32_t made = fast_new_image(features.width, features.height, &image);
    if (made != FAST_OK) return made;
    int stride = features.width * 4;
    uint64_t size = (uint64_t)stride * (uint64_t)features.height;
    if (!WebPDecodeBGRAInto(bytes, (size_t)length, image.pixels, (size_t)size, stride)) {
        plugin.free_image(&image);
        return FAST_UNREADABLE;
    }
    return fast_finish_image(&image, out);
}

static int32_t webp_encode(const PluginImage *image, PluginFileSpan *span, bool lossless) {
    uint64_t bytes = fast_pixel_bytes(image);
    if (!bytes || image->width > WEBP_MAX_DIMENSION || image->height > WEBP_MAX_DIMENSION) return FAST_ENCODE_FAILED;
    int width = (int)image->width, height = (int)image->height;
    uint8_t *encoded = nullptr;
    size_t length = lossless ? WebPEncodeLosslessBGRA(image->pixels, width, height, width * 4, &encoded)
                             : WebPEncodeBGRA(image->pixels, width, height, width * 4, LOSSY_QUALITY, &encoded);
    OutBuffer out = {};
    if (length) out_append(&out, encoded, length);
    WebPFree(encoded);  // the library's own allocation
    return out_finish(&out, span, length > 0);
}

int32_t webp_encode_lossless(const PluginImage *image, PluginFileSpan *out) { return webp_encode(image, out, true); }
int32_t webp_encode_lossy(const PluginImage *image, PluginFileSpan *out) { return webp_encode(image, out, false); }
