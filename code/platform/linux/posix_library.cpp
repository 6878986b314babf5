// Shared libraries for the plug-ins.
#include <dlfcn.h>
#include <cstring>
#include "platform/platform.h"

LoadedLibrary platform_load_library(Span path) {
    char name[PATH_MAX_BYTES];
    if (!path.pointer || path.length <= 0 || path.length >= PATH_MAX_BYTES) return LoadedLibrary{false, nullptr};
    if (memchr(path.pointer, 0, (size_t)path.length)) return LoadedLibrary{false, nullptr};
    memcpy(name, path.pointer, (size_t)path.length);
    name[path.length] = 0;
    // RTLD_LOCAL: plug-ins may define the same names without meeting each other.
    void *handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    return LoadedLibrary{handle != nullptr, handle};
}

void *platform_library_symbol(void *handle, const char *name) {
    if (!handle || !name) return nullptr;
    return dlsym(handle, name);
}

Span platform_library_suffix(void) { return SPAN_LITERAL("so"); }
