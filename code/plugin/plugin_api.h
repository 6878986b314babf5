// The binary interface between Pellimo and its codec plug-ins. Plug-ins are
// built separately and include only this header (and the foundation headers it
// names), so every record here is a fixed layout: 64-bit little-endian,
// pointers 8 bytes.
#pragma once
#include <cstddef>
#include <cstdint>
#include "../foundation/image.h"

// Marks the three names a plug-in library exports (init_plugin, plugin and its
// decoders or encoders). ELF libraries hide everything else by the build's
// default visibility; a DLL lists exactly these names in its module-definition file.
#if defined(__ELF__)
#define PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define PLUGIN_EXPORT
#endif

extern "C" {

// The image record is the host's own (foundation/image.h), flags and limits
// included; plug-ins see it under this name.
typedef Image PluginImage;

struct PluginFileSpan {
    uint64_t length;
    uint8_t *bytes;
};

struct PluginImageSize {
    int64_t width;
    int64_t height;
};

// A decoder's result besides 0 (the image is in out) and its own failure codes:
// the file's data ends long before the picture its header declares.
enum : int32_t { PLUGIN_DECODE_TRUNCATED = 4 };

typedef int32_t (*PluginDecodeFn)(const PluginFileSpan *file, PluginImage *out);
typedef int32_t (*PluginEncodeFn)(const PluginImage *image, PluginFileSpan *out);

struct PluginDecoder {
    uint64_t extension_length;
    const char *extension;  // lower case, without the dot
    int32_t priority;       // greater wins
    uint32_t reserved;
    PluginDecodeFn decode;
};

struct PluginEncoder {
    uint32_t format_kind;
    int32_t priority;
    uint64_t extension_length;
    const char *extension;
    uint64_t name_length;
    const char *name;
    uint64_t description_length;
    const char *description;
    uint64_t icon_name_length;
    const char *icon_name;
    PluginEncodeFn encode;
};

// Interface versions. At 1 pixels cross as bytes R, G, B, A and the host
// exchanges red and blue around every call; from 2 on they cross in the host's
// own order B, G, R, A, so a codec reads and writes the host's pixels as they
// are, and the host makes no pass of its own over them.
// At 3 the descriptor ends with one more host service, get_option; records of
// versions 1 and 2 stop before it, and the host neither reads nor writes it there.
enum : uint64_t { PLUGIN_VERSION_PLUGIN_ORDER = 1, PLUGIN_VERSION_HOST_ORDER = 2, PLUGIN_VERSION_OPTIONS = 3 };

// get_option's answers: the value was written, or the host knows no such name
// (the codec then keeps its own default).
enum : int32_t { PLUGIN_OPTION_FOUND = 0, PLUGIN_OPTION_UNKNOWN = 1 };

struct PluginDescriptor {
    uint64_t version;
    uint64_t description_length;
    const char *description;
    uint64_t decoder_count;  // low 32 bits used
    const PluginDecoder *decoders;
    uint64_t encoder_count;  // low 32 bits used
    const PluginEncoder *encoders;
    // Host services, written by the host after init_plugin returns.
    void *(*allocate)(uint64_t size);
    void *(*reallocate)(void *pointer, uint64_t size);
    void (*free)(void *pointer);
    int32_t (*create_image)(PluginImage *out, const PluginImageSize *size);
    void (*free_image)(PluginImage *image);
    int32_t (*set_pixels)(PluginImage *image, uint64_t length, const void *source);
    // From version 3: the user's value of a named option ("jpeg_quality"
    // 1 to 100, "gif_dither" 0 or 1), read by an encoder while it runs.
    int32_t (*get_option)(uint64_t name_length, const char *name, int64_t *value);
};

// The bytes of a descriptor of each version, the part the host copies.
enum : uint64_t { PLUGIN_DESCRIPTOR_BYTES_V2 = 104, PLUGIN_DESCRIPTOR_BYTES_V3 = 112 };

typedef PluginDescriptor *(*PluginInitFn)(void);

// Every field where separately built libraries expect it.
static_assert(sizeof(void *) == 8, "the interface is defined for 64-bit pointers");
static_assert(sizeof(PluginImage) == 40 && offsetof(PluginImage, height) == 8 &&
                  offsetof(PluginImage, pixels) == 16 && offsetof(PluginImage, capacity) == 24 &&
                  offsetof(PluginImage, flags) == 32,
              "image record");
static_assert(sizeof(PluginFileSpan) == 16 && offsetof(PluginFileSpan, bytes) == 8, "file span");
static_assert(sizeof(PluginImageSize) == 16 && offsetof(PluginImageSize, height) == 8, "image size");
static_assert(sizeof(PluginDecoder) == 32 && offsetof(PluginDecoder, extension) == 8 &&
                  offsetof(PluginDecoder, priority) == 16 && offsetof(PluginDecoder, reserved) == 20 &&
                  offsetof(PluginDecoder, decode) == 24,
              "decoder entry");
static_assert(sizeof(PluginEncoder) == 80 && offsetof(PluginEncoder, priority) == 4 &&
                  offsetof(PluginEncoder, extension_length) == 8 && offsetof(PluginEncoder, extension) == 16 &&
                  offsetof(PluginEncoder, name_length) == 24 && offsetof(PluginEncoder, name) == 32 &&
                  offsetof(PluginEncoder, description_length) == 40 &&
                  offsetof(PluginEncoder, description) == 48 && offsetof(PluginEncoder, icon_name_length) == 56 &&
                  offsetof(PluginEncoder, icon_name) == 64 && offsetof(PluginEncoder, encode) == 72,
              "encoder entry");
static_assert(sizeof(PluginDescriptor) == PLUGIN_DESCRIPTOR_BYTES_V3 &&
                  offsetof(PluginDescriptor, description_length) == 8 &&
                  offsetof(PluginDescriptor, description) == 16 && offsetof(PluginDescriptor, decoder_count) == 24 &&
                  offsetof(PluginDescriptor, decoders) == 32 && offsetof(PluginDescriptor, encoder_count) == 40 &&
                  offsetof(PluginDescriptor, encoders) == 48 && offsetof(PluginDescriptor, allocate) == 56 &&
                  offsetof(PluginDescriptor, reallocate) == 64 && offsetof(PluginDescriptor, free) == 72 &&
                  offsetof(PluginDescriptor, create_image) == 80 && offsetof(PluginDescriptor, free_image) == 88 &&
                  offsetof(PluginDescriptor, set_pixels) == 96 &&
                  offsetof(PluginDescriptor, get_option) == PLUGIN_DESCRIPTOR_BYTES_V2,
              "plug-in descriptor");
}
