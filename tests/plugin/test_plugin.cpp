// A minimal plug-in for the loader tests, built in three variants: a working
// one whose decoder creates its image through the services in its own
// descriptor, one without init_plugin, and one whose init_plugin returns null.
#include "plugin/plugin_api.h"

#define EXPORT extern "C" __attribute__((visibility("default")))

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
PluginDescriptor test_descriptor = {1, 4, "test", 1, test_decoders, 0, nullptr,
                                    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

#if TEST_PLUGIN_VARIANT == 0
EXPORT PluginDescriptor *init_plugin(void) { return &test_descriptor; }
#elif TEST_PLUGIN_VARIANT == 2
EXPORT PluginDescriptor *init_plugin(void) { return nullptr; }
#endif
