// What the encoders of fallback_encoder share: the plug-in's own descriptor
// (the host's services), result codes, and an output buffer in host memory.
#pragma once
#include <cstdint>
#include "plugin/plugin_api.h"

extern "C" PluginDescriptor plugin;

enum : int32_t {
    ENCODE_OK = 0,
    ENCODE_NO_BUFFER = 1,  // the image record is unusable, or memory for the output or the work ran out
    ENCODE_FAILED = 2,     // the library failed
};

// Encoded bytes in a buffer from the host's allocator, doubled as it fills;
// after a failed growth every later append is dropped and failed stays set.
struct EncodeSink {
    uint8_t *bytes;
    uint64_t length, capacity;
    bool failed;
};
bool sink_reserve(EncodeSink *sink, uint64_t need);  // room for need bytes in all
void sink_append(EncodeSink *sink, const void *data, uint64_t count);
void sink_byte(EncodeSink *sink, uint8_t value);
void sink_le16(EncodeSink *sink, uint32_t value);
void sink_le32(EncodeSink *sink, uint32_t value);
// The bytes go to out, or the buffer is freed and the failure's code returned.
int32_t sink_finish(EncodeSink *sink, PluginFileSpan *out);

// Width x height x 4 when the record is one an encoder can read, else 0.
uint64_t encoder_pixel_bytes(const PluginImage *image);
// The user's value of a named option, or fallback when the host has none.
int64_t encoder_option(const char *name, int64_t fallback);

int32_t encode_bmp(const PluginImage *image, PluginFileSpan *out);
int32_t encode_gif(const PluginImage *image, PluginFileSpan *out);
