// fallback_encoder: encodes images as PNG or JPEG with stb_image_write into
// buffers from the host's allocator, so the host can free what it is given.
// Declared at the lowest priority so that any other plug-in is preferred.
#include <climits>
#include <cstdlib>
#include <cstring>
#include <stb_image_write.h>
#include "plugin/plugin_api.h"

// Defined by stb_image_write but not declared in its header.
extern "C" unsigned char *stbi_write_png_to_mem(const unsigned char *pixels, int stride_bytes, int x, int y, int n,
                                                int *out_len);

// The three symbols the library exports; everything else stays hidden.
extern "C" {
PLUGIN_EXPORT extern const PluginEncoder encoders[2];
PLUGIN_EXPORT extern PluginDescriptor plugin;
PLUGIN_EXPORT PluginDescriptor *init_plugin(void);
}

enum : int32_t {
    ENCODE_OK = 0,
    ENCODE_NO_BUFFER = 1,  // the output buffer could not be obtained or grown
    ENCODE_FAILED = 2,     // the library failed
};

enum { JPEG_QUALITY = 98 };  // above 90 the library keeps full chroma resolution

static int32_t encode_png(const PluginImage *image, PluginFileSpan *out);
static int32_t encode_jpeg(const PluginImage *image, PluginFileSpan *out);

#define TEXT(s) sizeof(s) - 1, s

static const char description[] =
    "This plugin is a lazy fallback encoder for png/jpg, it is not necessarily secure nor support all file "
    "features. It is highly recommended to use other plugins that have a higher priority than this one. Made "
    "using stb_image.h, see: https://github.com/nothings/stb";

const PluginEncoder encoders[2] = {
    {0, -9999, TEXT("png"), TEXT("PNG"),
     TEXT("Portable Network Graphics (PNG) is the premier image format. It compresses images into a small file "
          "size without losing any details!"),
     TEXT("png.png"), encode_png},
    {1, -9999, TEXT("jpg"), TEXT("JPEG"),
     TEXT("JPEG is a lossy image format that reduces file size by reducing the image quality."), TEXT("jpeg.png"),
     encode_jpeg},
};

PluginDescriptor plugin = {
    1, sizeof description - 1, description, 0, nullptr, 2, encoders,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

PluginDescriptor *init_plugin(void) { return &plugin; }

// The first output buffer holds five bytes a pixel, which most results fit.
// Computed in 64 bits on validated sizes: the record comes from the caller.
static uint8_t *first_buffer(const PluginImage *image, uint64_t *capacity) {
    uint64_t pixel_bytes = 0;
    if (!image || !image->pixels || !plugin.allocate) return nullptr;
    if (!image_bytes(image->width, image->height, &pixel_bytes) || pixel_bytes > image->capacity)
        return nullptr;
    *capacity = pixel_bytes / 4 * 5;
    return (uint8_t *)plugin.allocate(*capacity);
}

// Doubles the buffer until need bytes fit; on failure the old buffer stays
// valid for the caller to free.
static bool grow(uint8_t **buffer, uint64_t *capacity, uint64_t need) {
    uint64_t c = *capacity ? *capacity : 1;
    while (c < need) {
        if (c > UINT64_MAX / 2) return false;
        c *= 2;
    }
    if (c == *capacity) return true;
    void *grown = plugin.reallocate ? plugin.reallocate(*buffer, c) : nullptr;
    if (!grown) return false;
    *buffer = (uint8_t *)grown;
    *capacity = c;
    return true;
}

static int32_t encode_png(const PluginImage *image, PluginFileSpan *out) {
    uint64_t capacity = 0;
    uint8_t *buffer = first_buffer(image, &capacity);
    if (!buffer) return ENCODE_NO_BUFFER;
    int width = (int)image->width, height = (int)image->height;
    int length = 0;
    unsigned char *png = stbi_write_png_to_mem(image->pixels, width * 4, width, height, 4, &length);
    if (!png || length < 0) {
        free(png);
        plugin.free(buffer);
        return ENCODE_FAILED;
    }
    if (!grow(&buffer, &capacity, (uint64_t)length)) {
        free(png);
        plugin.free(buffer);
        return ENCODE_NO_BUFFER;
    }
    memcpy(buffer, png, (size_t)length);
    free(png);  // the library allocates with the C heap
    *out = PluginFileSpan{(uint64_t)length, buffer};
    return ENCODE_OK;
}

struct JpegSink {
    uint8_t *buffer;
    uint64_t length;
    uint64_t capacity;
    bool failed;
};

static void append_chunk(void *context, void *data, int size) {
    JpegSink *sink = (JpegSink *)context;
    if (sink->failed || size <= 0) return;
    uint64_t need = sink->length + (uint64_t)size;
    if (!grow(&sink->buffer, &sink->capacity, need)) {
        sink->failed = true;
        return;
    }
    memcpy(sink->buffer + sink->length, data, (size_t)size);
    sink->length = need;
}

static int32_t encode_jpeg(const PluginImage *image, PluginFileSpan *out) {
    JpegSink sink = {};
    sink.buffer = first_buffer(image, &sink.capacity);
    if (!sink.buffer) return ENCODE_NO_BUFFER;
    // Four components in, three stored: JPEG has no alpha.
    int ok = stbi_write_jpg_to_func(append_chunk, &sink, (int)image->width, (int)image->height, 4, image->pixels,
                                    JPEG_QUALITY);
    if (!ok || sink.failed) {
        plugin.free(sink.buffer);
        return sink.failed ? ENCODE_NO_BUFFER : ENCODE_FAILED;
    }
    *out = PluginFileSpan{sink.length, sink.buffer};
    return ENCODE_OK;
}
