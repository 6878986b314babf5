// fallback_encoder: encodes images as PNG or JPEG with stb_image_write, and
// as BMP and GIF with its own writers, into buffers from the host's
// allocator, so the host can free what it is given. Declared at the lowest
// priority so that any other plug-in is preferred.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stb_image_write.h>
#include "encoder_output.h"

// Defined by stb_image_write but not declared in its header.
extern "C" unsigned char *stbi_write_png_to_mem(const unsigned char *pixels, int stride_bytes, int x, int y, int n,
                                                int *out_len);

// The three symbols the library exports; everything else stays hidden.
extern "C" {
PLUGIN_EXPORT extern const PluginEncoder encoders[4];
PLUGIN_EXPORT extern PluginDescriptor plugin;
PLUGIN_EXPORT PluginDescriptor *init_plugin(void);
}

// Without the host's option, the quality its setting defaults to.
enum { JPEG_QUALITY_DEFAULT = 92 };

static int32_t encode_png(const PluginImage *image, PluginFileSpan *out);
static int32_t encode_jpeg(const PluginImage *image, PluginFileSpan *out);

#define TEXT(s) sizeof(s) - 1, s

static const char description[] =
    "This plugin is a lazy fallback encoder for png/jpg/bmp/gif, it is not necessarily secure nor support all file "
    "features. It is highly recommended to use other plugins that have a higher priority than this one. Made "
    "using stb_image.h, see: https://github.com/nothings/stb";

const PluginEncoder encoders[4] = {
    {0, -9999, TEXT("png"), TEXT("PNG"),
     TEXT("Portable Network Graphics (PNG) is the premier image format. It compresses images into a small file "
          "size without losing any details!"),
     TEXT("png.png"), encode_png},
    {1, -9999, TEXT("jpg"), TEXT("JPEG"),
     TEXT("JPEG is a lossy image format that reduces file size by reducing the image quality."), TEXT("jpeg.png"),
     encode_jpeg},
    {4, -9999, TEXT("bmp"), TEXT("BMP"),
     TEXT("Windows bitmap: every pixel as it is, 32 bits with transparency or 24 bits when the picture is "
          "opaque. Large files."),
     TEXT("bmp.png"), encode_bmp},
    {5, -9999, TEXT("gif"), TEXT("GIF"),
     TEXT("GIF: at most 256 colours (more are reduced, with dithering unless gif_dither is off in "
          "config/settings.txt) and fully transparent or opaque pixels only."),
     TEXT("gif.png"), encode_gif},
};

PluginDescriptor plugin = {
    PLUGIN_VERSION_OPTIONS, sizeof description - 1, description, 0, nullptr, 4, encoders,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

PluginDescriptor *init_plugin(void) { return &plugin; }

// ---------------------------------------------------------------- shared

uint64_t encoder_pixel_bytes(const PluginImage *image) {
    uint64_t bytes = 0;
    if (!image || !image->pixels || !plugin.allocate || !plugin.free) return 0;
    if (!image_bytes(image->width, image->height, &bytes) || bytes > image->capacity) return 0;
    return bytes;
}

int64_t encoder_option(const char *name, int64_t fallback) {
    int64_t value = 0;
    if (!plugin.get_option || plugin.get_option(strlen(name), name, &value) != PLUGIN_OPTION_FOUND) return fallback;
    return value;
}

bool sink_reserve(EncodeSink *sink, uint64_t need) {
    if (sink->failed) return false;
    if (need <= sink->capacity) return true;
    uint64_t c = sink->capacity ? sink->capacity : 4096;
    while (c < need) {
        if (c > UINT64_MAX / 2) return sink->failed = true, false;
        c *= 2;
    }
    void *grown = sink->bytes ? plugin.reallocate(sink->bytes, c) : plugin.allocate(c);
    if (!grown) return sink->failed = true, false;
    sink->bytes = (uint8_t *)grown;
    sink->capacity = c;
    return true;
}

void sink_append(EncodeSink *sink, const void *data, uint64_t count) {
    if (count == 0 || !sink_reserve(sink, sink->length + count)) return;
    memcpy(sink->bytes + sink->length, data, (size_t)count);
    sink->length += count;
}

void sink_byte(EncodeSink *sink, uint8_t value) { sink_append(sink, &value, 1); }

void sink_le16(EncodeSink *sink, uint32_t value) {
    const uint8_t b[2] = {(uint8_t)value, (uint8_t)(value >> 8)};
    sink_append(sink, b, 2);
}

void sink_le32(EncodeSink *sink, uint32_t value) {
    const uint8_t b[4] = {(uint8_t)value, (uint8_t)(value >> 8), (uint8_t)(value >> 16), (uint8_t)(value >> 24)};
    sink_append(sink, b, 4);
}

int32_t sink_finish(EncodeSink *sink, PluginFileSpan *out) {
    if (sink->failed) {
        if (sink->bytes) plugin.free(sink->bytes);
        *sink = EncodeSink{};
        return ENCODE_NO_BUFFER;
    }
    *out = PluginFileSpan{sink->length, sink->bytes};
    return ENCODE_OK;
}

// ---------------------------------------------------------------- stb_image_write

// The library reads R, G, B, A; the host hands B, G, R, A. A copy in its
// order, from host memory; null when none can be had.
static uint8_t *library_order_copy(const PluginImage *image, uint64_t bytes) {
    uint8_t *copy = (uint8_t *)plugin.allocate(bytes);
    if (!copy) return nullptr;
    for (uint64_t i = 0; i < bytes; i += 4) {
        copy[i] = image->pixels[i + 2];
        copy[i + 1] = image->pixels[i + 1];
        copy[i + 2] = image->pixels[i];
        copy[i + 3] = image->pixels[i + 3];
    }
    return copy;
}

static int32_t encode_png(const PluginImage *image, PluginFileSpan *out) {
    uint64_t bytes = encoder_pixel_bytes(image);
    if (!bytes) return ENCODE_NO_BUFFER;
    uint8_t *pixels = library_order_copy(image, bytes);
    if (!pixels) return ENCODE_NO_BUFFER;
    int width = (int)image->width, height = (int)image->height;
    int length = 0;
    unsigned char *png = stbi_write_png_to_mem(pixels, width * 4, width, height, 4, &length);
    plugin.free(pixels);
    if (!png || length < 0) {
        free(png);
        return ENCODE_FAILED;
    }
    EncodeSink sink = {};
    sink_append(&sink, png, (uint64_t)length);
    free(png);  // the library allocates with the C heap
    return sink_finish(&sink, out);
}

static void append_chunk(void *context, void *data, int size) {
    if (size > 0) sink_append((EncodeSink *)context, data, (uint64_t)size);
}

static int32_t encode_jpeg(const PluginImage *image, PluginFileSpan *out) {
    uint64_t bytes = encoder_pixel_bytes(image);
    if (!bytes) return ENCODE_NO_BUFFER;
    uint8_t *pixels = library_order_copy(image, bytes);
    if (!pixels) return ENCODE_NO_BUFFER;
    EncodeSink sink = {};
    // A photograph at this quality takes one to two bytes a pixel.
    sink_reserve(&sink, bytes / 4 + 4096);
    int quality = (int)encoder_option("jpeg_quality", JPEG_QUALITY_DEFAULT);
    if (quality < 1 || quality > 100) quality = JPEG_QUALITY_DEFAULT;
    // Four components in, three stored: JPEG has no alpha (the host flattens it first).
    int ok = stbi_write_jpg_to_func(append_chunk, &sink, (int)image->width, (int)image->height, 4, pixels, quality);
    plugin.free(pixels);
    if (!ok && !sink.failed) {
        if (sink.bytes) plugin.free(sink.bytes);
        return ENCODE_FAILED;
    }
    return sink_finish(&sink, out);
}
