// What the format modules of fast_codecs share: the host's services (through
// the plug-in's own descriptor), result codes, and a growing output buffer in
// host memory.
#pragma once
#include <cstdint>
#include "plugin/plugin_api.h"

extern "C" PluginDescriptor plugin;

enum : int32_t {
    FAST_OK = 0,
    FAST_UNREADABLE = 1,  // not a file of a format this plug-in reads, or corrupt
    FAST_NO_IMAGE = 2,    // the size is beyond the image limits, or the host could not create the image
    FAST_PIXELS_REFUSED = 3,
    FAST_TRUNCATED = 4,  // the file ends before its image data does
};

enum : int32_t {
    FAST_ENCODE_NO_BUFFER = 1,  // the output buffer could not be obtained or grown
    FAST_ENCODE_FAILED = 2,     // the library failed, or the image record is unusable
};

// A host image of width x height, checked against the limits first.
int32_t fast_new_image(int64_t width, int64_t height, PluginImage *image);
// Hands the pixels written straight into image back to the host; frees the
// image when the host refuses them.
int32_t fast_finish_image(PluginImage *image, PluginImage *out);

// Width x height x 4 when the record is one an encoder can read, else 0.
uint64_t fast_pixel_bytes(const PluginImage *image);

// Encoded bytes in a buffer from the host's allocator, doubled as it fills.
struct OutBuffer {
    uint8_t *bytes;
    uint64_t length, capacity;
    bool failed;
};
bool out_reserve(OutBuffer *out, uint64_t need);  // capacity for need bytes in all
void out_append(OutBuffer *out, const void *data, uint64_t count);
void out_discard(OutBuffer *out);
// Ends an encode: the bytes go to span, or the buffer is freed on failure.
int32_t out_finish(OutBuffer *out, PluginFileSpan *span, bool library_ok);

int32_t png_decode(const uint8_t *bytes, uint64_t length, PluginImage *out);
int32_t png_encode(const PluginImage *image, PluginFileSpan *out);
int32_t jpeg_decode(const uint8_t *bytes, uint64_t length, PluginImage *out);
int32_t jpeg_encode(const PluginImage *image, PluginFileSpan *out);
int32_t webp_decode(const uint8_t *bytes, uint64_t length, PluginImage *out);
int32_t webp_encode_lossless(const PluginImage *image, PluginFileSpan *out);
int32_t webp_encode_lossy(const PluginImage *image, PluginFileSpan *out);
int32_t tiff_decode(const uint8_t *bytes, uint64_t length, PluginImage *out);
