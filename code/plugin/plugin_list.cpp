// The plug-in list: copies of every loaded descriptor, in load order, after an
// all-zero entry 0 that stands for "no plug-in" in a CodecRef.
#include <cstring>
#include "plugin_host.h"

static DynArray plugins;

bool plugins_create_list(void) {
    // Built once at start-up; a second creation (tests) starts a fresh list.
    if (plugins.data) dynarray_free(&plugins);
    plugins = DynArray{};
    if (!dynarray_create(&plugins, sizeof(PluginDescriptor), 32)) return false;
    PluginDescriptor none = {};
    if (dynarray_push(&plugins, sizeof(PluginDescriptor), &none) < 0) {
        dynarray_free(&plugins);
        plugins = DynArray{};
        return false;
    }
    return true;
}

DynArray *plugin_list(void) { return &plugins; }

const PluginDescriptor *plugin_at(u8 index) {
    if (!plugins.data || index >= plugins.length) return nullptr;
    return dynarray_at<PluginDescriptor>(&plugins, index);
}

bool plugins_add(PluginDescriptor *descriptor) {
    if (!descriptor || !plugins.data) return false;
    if (plugins.length > PLUGIN_MAX_COUNT) return false;  // indices are single bytes
    // The plug-in's codecs call the services through their own record, so the
    // services go there first and the list keeps a copy: of the fields the
    // plug-in's version has, since an older record is shorter than ours.
    plugin_fill_host_services(descriptor);
    PluginDescriptor copy = {};
    bool options = descriptor->version >= PLUGIN_VERSION_OPTIONS;
    memcpy(&copy, descriptor, options ? PLUGIN_DESCRIPTOR_BYTES_V3 : PLUGIN_DESCRIPTOR_BYTES_V2);
    return dynarray_push(&plugins, sizeof(PluginDescriptor), &copy) >= 0;
}
