// Finds and binds the plug-in libraries: plugins/<folder>/<name>.<suffix>, with
// the system's own suffix ("so", "dll"), one level down only, so that a stray
// library dropped straight into plugins/ is never run.
#include <cstring>
#include "platform/platform.h"
#include "plugin_host.h"

// The suffix is compared exactly, so "x.SO" and "x.so.1" are not plug-ins.
static bool is_library_name(Span name) {
    Span ext = path_extension(name), suffix = platform_library_suffix();
    return ext.length == suffix.length && memcmp(ext.pointer, suffix.pointer, (size_t)suffix.length) == 0;
}

// directory + '/' + name (+ '/'), NUL-terminated in the caller's buffer of
// PATH_MAX_BYTES; {0, null} when it does not fit.
static Span join_entry(char *buffer, Span directory, Span name, bool trailing_slash) {
    if (directory.length <= 0 || name.length <= 0) return Span{0, nullptr};
    bool add_slash = directory.pointer[directory.length - 1] != '/';
    i64 total = directory.length + add_slash + name.length + trailing_slash;
    if (total >= PATH_MAX_BYTES) return Span{0, nullptr};
    char *end = buffer;
    memcpy(end, directory.pointer, (size_t)directory.length);
    end += directory.length;
    if (add_slash) *end++ = '/';
    memcpy(end, name.pointer, (size_t)name.length);
    end += name.length;
    if (trailing_slash) *end++ = '/';
    *end = 0;
    return Span{total, buffer};
}

bool plugins_load_library(Span path) {
    if (!plugin_list()->data || plugin_list()->length > PLUGIN_MAX_COUNT) return false;
    LoadedLibrary library = platform_load_library(path);
    if (!library.loaded) return false;
    // Libraries stay loaded even when unusable: the program never unloads one.
    PluginInitFn init = (PluginInitFn)platform_library_symbol(library.handle, "init_plugin");
    if (!init) return false;
    PluginDescriptor *descriptor = init();
    if (!descriptor) return false;
    return plugins_add(descriptor);
}

static bool offer_library(void *, Span directory, Span name, i64, const DirDateTime *, bool is_directory) {
    if (is_directory || !is_library_name(name)) return true;
    char buffer[PATH_MAX_BYTES];
    Span path = join_entry(buffer, directory, name, false);
    if (path.pointer) plugins_load_library(path);
    return true;
}

static bool offer_folder(void *, Span directory, Span name, i64, const DirDateTime *, bool is_directory) {
    if (!is_directory) return true;
    char buffer[PATH_MAX_BYTES];
    Span folder = join_entry(buffer, directory, name, true);
    if (folder.pointer) platform_walk_directory(folder, offer_library, nullptr);
    return true;
}

void plugins_load_directory(Span plugins_directory) {
    if (!plugin_list()->data || !plugins_directory.pointer || plugins_directory.length <= 0) return;
    platform_walk_directory(plugins_directory, offer_folder, nullptr);
}
