// fast_codecs: PNG on libdeflate (libpng for the rarer layouts), JPEG on
// libjpeg-turbo, WebP on libwebp and TIFF on libtiff. Declared above the
// stb fallbacks, which stay for systems without these libraries. Its pixels
// cross the interface in the host's order, B, G, R, A, which every one of
// these libraries reads and writes as cheaply as its own; the JPEG quality
// comes from the host's options.
#include <cstring>
#include "codecs.h"

#define PLUGIN_EXPORT __attribute__((visibility("default")))
extern "C" {
PLUGIN_EXPORT extern const PluginDecoder decoders[6];
PLUGIN_EXPORT extern const PluginEncoder encoders[4];
PLUGIN_EXPORT extern PluginDescriptor plugin;
PLUGIN_EXPORT PluginDescriptor *init_plugin(void);
}

enum { PRIORITY = 100 };

static int32_t decode(const PluginFileSpan *file, PluginImage *out);

#define TEXT(s) sizeof(s) - 1, s

static const char description[] =
    "Fast codecs built on the system's libraries: PNG (libdeflate, libpng), JPEG (libjpeg-turbo), "
    "WebP (libwebp) and TIFF (libtiff).";

const PluginDecoder decoders[6] = {
    {3, "png", PRIORITY, 0, decode}, {3, "jpg", PRIORITY, 0, decode}, {4, "jpeg", PRIORITY, 0, decode},
    {4, "webp", PRIORITY, 0, decode}, {3, "tif", PRIORITY, 0, decode}, {4, "tiff", PRIORITY, 0, decode},
};

// The names match the fallback encoder's, so that the interface shows one
// button per format and the better encoder behind it.
const PluginEncoder encoders[4] = {
    {0, PRIORITY, TEXT("png"), TEXT("PNG"),
     TEXT("Portable Network Graphics (PNG) is the premier image format. It compresses images into a small file "
          "size without losing any details!"),
     TEXT("png.png"), png_encode},
    {1, PRIORITY, TEXT("jpg"), TEXT("JPEG"),
     TEXT("JPEG is a lossy image format that reduces file size by reducing the image quality."), TEXT("jpeg.png"),
     jpeg_encode},
    // The overwrite-save of a .webp file keeps every pixel: lossless wins.
    {2, PRIORITY, TEXT("webp"), TEXT("WebP"),
     TEXT("WebP without loss: every pixel and its transparency kept, usually smaller than PNG."),
     TEXT("webp.png"), webp_encode_lossless},
    {3, PRIORITY - 1, TEXT("webp"), TEXT("WebP lossy"),
     TEXT("WebP with loss: photographs in a fraction of the size, transparency kept."), TEXT("webp.png"),
     webp_encode_lossy},
};

PluginDescriptor plugin = {
    PLUGIN_VERSION_OPTIONS, sizeof description - 1, description, 6, decoders, 4, encoders,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

PluginDescriptor *init_plugin(void) { return &plugin; }

static bool starts_with(const uint8_t *bytes, uint64_t length, const char *magic, uint64_t n) {
    return length >= n && memcmp(bytes, magic, n) == 0;
}

// The bytes decide the format, not the extension the host matched.
static int32_t decode(const PluginFileSpan *file, PluginImage *out) {
    if (!file || !out || !file->bytes || file->length == 0) return FAST_UNREADABLE;
    if (!plugin.create_image || !plugin.set_pixels || !plugin.free_image || !plugin.allocate || !plugin.free)
        return FAST_NO_IMAGE;
    const uint8_t *b = file->bytes;
    uint64_t n = file->length;
    if (starts_with(b, n, "\x89PNG\r\n\x1a\n", 8)) return png_decode(b, n, out);
    if (starts_with(b, n, "\xff\xd8\xff", 3)) return jpeg_decode(b, n, out);
    if (n >= 12 && starts_with(b, n, "RIFF", 4) && memcmp(b + 8, "WEBP", 4) == 0) return webp_decode(b, n, out);
    if (starts_with(b, n, "II*\0", 4) || starts_with(b, n, "MM\0*", 4) || starts_with(b, n, "II+\0", 4) ||
        starts_with(b, n, "MM\0+", 4))
        return tiff_decode(b, n, out);
    return FAST_UNREADABLE;
}

// A size past the limits is left to the host to refuse, so that it can tell
// the user the size it refused.
int32_t fast_new_image(int64_t width, int64_t height, PluginImage *image) {
    PluginImageSize size = {width, height};
    *image = PluginImage{};
    if (plugin.create_image(image, &size) != 0) return FAST_NO_IMAGE;
    return FAST_OK;
}

int32_t fast_finish_image(PluginImage *image, PluginImage *out) {
    uint64_t bytes = (uint64_t)image->width * (uint64_t)image->height * 4;
    if (plugin.set_pixels(image, bytes, image->pixels) != 0) {
        plugin.free_image(image);
        return FAST_PIXELS_REFUSED;
    }
    *out = *image;
    return FAST_OK;
}

uint64_t fast_pixel_bytes(const PluginImage *image) {
    uint64_t bytes = 0;
    if (!image || !image->pixels || !image_bytes(image->width, image->height, &bytes) || bytes > image->capacity)
        return 0;
    return bytes;
}

bool out_reserve(OutBuffer *out, uint64_t need) {
    if (out->failed) return false;
    if (need <= out->capacity) return true;
    uint64_t c = out->capacity ? out->capacity : 4096;
    while (c < need) {
        if (c > UINT64_MAX / 2) return out->failed = true, false;
        c *= 2;
    }
    void *grown = out->bytes ? plugin.reallocate(out->bytes, c) : plugin.allocate(c);
    if (!grown) return out->failed = true, false;
    out->bytes = (uint8_t *)grown;
    out->capacity = c;
    return true;
}

void out_append(OutBuffer *out, const void *data, uint64_t count) {
    if (count == 0 || !out_reserve(out, out->length + count)) return;
    memcpy(out->bytes + out->length, data, (size_t)count);
    out->length += count;
}

void out_discard(OutBuffer *out) {
    if (out->bytes) plugin.free(out->bytes);
    *out = OutBuffer{};
}

int32_t out_finish(OutBuffer *out, PluginFileSpan *span, bool library_ok) {
    if (!library_ok || out->failed) {
        int32_t code = out->failed ? FAST_ENCODE_NO_BUFFER : FAST_ENCODE_FAILED;
        out_discard(out);
        return code;
    }
    *span = PluginFileSpan{out->length, out->bytes};
    return FAST_OK;
}
