// Feeds arbitrary bytes to fast_codecs through the plug-in interface, with
// the program's own host services: PNG, JPEG, WebP and TIFF all go through
// its one decode function, which picks the format by the bytes.
#include <cstring>
#include "platform/platform.h"
#include "plugin/plugin_host.h"

#define LIBRARY PELLIMO_BUILD_DIR "plugins/fast_codecs/fast_codecs.so"

static const PluginDecoder *decoder;

// As in the fallback decoder's target: a cap far below the host's limits
// keeps every run inside the fuzzer's budget on the same code paths.
enum : int64_t { FUZZ_MAX_PIXELS = int64_t(1) << 22 };

static int32_t capped_create_image(PluginImage *out, const PluginImageSize *size) {
    if (size && size->width > 0 && size->height > 0 && size->width * size->height > FUZZ_MAX_PIXELS) return 1;
    return host_create_image(out, size);
}

extern "C" int LLVMFuzzerInitialize(int *, char ***) {
    if (!plugins_create_list() || !plugins_load_library(SPAN_LITERAL(LIBRARY))) __builtin_trap();
    decoder = decoder_at(find_decoder(SPAN_LITERAL("png")));
    if (!decoder) __builtin_trap();
    // The codecs call the services through the plug-in's own record, which a
    // second look-up of init_plugin returns (the library is already loaded).
    LoadedLibrary library = platform_load_library(SPAN_LITERAL(LIBRARY));
    PluginInitFn init = library.loaded ? (PluginInitFn)platform_library_symbol(library.handle, "init_plugin") : nullptr;
    PluginDescriptor *own = init ? init() : nullptr;
    if (!own || own->create_image != host_create_image) __builtin_trap();
    own->create_image = capped_create_image;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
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
