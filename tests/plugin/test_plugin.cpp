// A minimal plug-in for the loader tests, built in four variants: a working
// one whose decoder creates its image through the services in its own
// descriptor, one without init_plugin, one whose init_plugin returns null,
// and one whose decoder of ".crash" files writes through a null pointer, for
// what the program does when a plug-in brings it down.
#include "plugin/plugin_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

#if TEST_PLUGIN_VARIANT == 3
static int *volatile nowhere;  // null, but the compiler may not know it
static int32_t decode_by_crashing(const PluginFileSpan *, PluginImage *) {
    *nowhere = 1;
    return 1;
}
static const PluginDecoder test_decoders[1] = {{5, "crash", 0, 0, decode_by_crashing}};
#else
static int32_t decode_one_pixel(const PluginFileSpan *, PluginImage *out) {
    extern PluginDescriptor test_descriptor;
    PluginImage image = {};
    PluginImageSize size = {1, 1};
    if (!test_descriptor.create_image || test_descriptor.create_image(&image, &size)) return 2;
    const uint8_t red[4] = {255, 0, 0, 255};
    if (test_descriptor.set_pixels(&image, 4, red)) return 3;
    *out = image;
    return 0;
}

static const PluginDecoder test_decoders[1] = {{3, "tst", 0, 0, decode_one_pixel}};
#endif
PluginDescriptor test_descriptor = {1, 4, "test", 1, test_decoders, 0, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

#if TEST_PLUGIN_VARIANT == 0 || TEST_PLUGIN_VARIANT == 3
EXPORT PluginDescriptor *init_plugin(void) { return &test_descriptor; }
#elif TEST_PLUGIN_VARIANT == 2
EXPORT PluginDescriptor *init_plugin(void) { return nullptr; }
#endif
