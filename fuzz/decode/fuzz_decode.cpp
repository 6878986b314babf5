// Feeds arbitrary bytes to a decoder plug-in (fallback_decoder unless the
// build names another library) through the plug-in interface, with the
// program's own host services, as any file the user opens would be, and to
// the host's reader of the EXIF orientation, which every opened file meets.
#include <cstring>
#include "platform/platform.h"
#include "plugin/plugin_host.h"

#ifndef FUZZ_PLUGIN_LIBRARY
#define FUZZ_PLUGIN_LIBRARY "plugins/fallback_decoder/fallback_decoder.so"
#endif
#define LIBRARY PELLIMO_BUILD_DIR FUZZ_PLUGIN_LIBRARY

static const PluginDecoder *decoder;

// Images up to 2^28 pixels are allowed by the host, but one such decode costs
// gigabytes and seconds; a smaller cap keeps every run inside the fuzzer's
// budget while the code paths stay the same.
enum : int64_t { FUZZ_MAX_PIXELS = int64_t(1) << 22 };

static int32_t capped_create_image(PluginImage *out, const PluginImageSize *size) {
    if (size && size->width > 0 && size->height > 0 && size->width * size->height > FUZZ_MAX_PIXELS) return 1;
    return host_create_image(out, size);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!plugins_create_list() || !plugins_load_library(SPAN_LITERAL(LIBRARY))) __builtin_trap();
    // The codecs call the services through the plug-in's own record, which a
    // second look-up of init_plugin returns (the library is already loaded).
    LoadedLibrary library = platform_load_library(SPAN_LITERAL(LIBRARY));
    PluginInitFn init = library.loaded ? (PluginInitFn)platform_library_symbol(library.handle, "init_plugin") : nullptr;
    PluginDescriptor *own = init ? init() : nullptr;
    if (!own || own->create_image != host_create_image || own->decoder_count == 0) __builtin_trap();
    own->create_image = capped_create_image;
    // The decoders of one plug-in share a decode function that reads the
    // format from the bytes: the first covers them all.
    decoder = &own->decoders[0];
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    u8 orientation = picture_orientation(Span{(i64)size, (const char *)data});
    if (orientation < 1 || orientation > 8) __builtin_trap();
    PluginFileSpan file = {size, (uint8_t *)data};
    PluginImage out;
    memset(&out, 0x5a, sizeof out);
    PluginImage before = out;
    int32_t result = decoder->decode(&file, &out);
    if (result != 0) {
        // A failure must leave the record as it was.
        if (memcmp(&out, &before, sizeof out) != 0) __builtin_trap();
        return 0;
    }
    uint64_t bytes = 0;
    if (!image_bytes(out.width, out.height, &bytes) || bytes > out.capacity) __builtin_trap();
    host_free_image(&out);
    return 0;
}
