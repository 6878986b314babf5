// Plug-in DLLs and the running program's own path.
#include "windows_api.h"

LoadedLibrary platform_load_library(Span path) {
    wchar_t name[WIDE_PATH_UNITS];
    if (!wide_path(path, name)) return LoadedLibrary{false, nullptr};
    HMODULE module = LoadLibraryExW(name, nullptr, 0);
    return LoadedLibrary{module != nullptr, (void *)module};
}

void *platform_library_symbol(void *handle, const char *name) {
    if (!handle || !name) return nullptr;
    return (void *)GetProcAddress((HMODULE)handle, name);
}

Span platform_library_suffix(void) { return SPAN_LITERAL("dll"); }

// The full path of the program's file, '/'-separated, computed once; empty
// when it does not fit, as data files would then be looked up in the wrong place.
Span windows_module_path(void) {
    static char path[PATH_MAX_BYTES];
    static i64 length = -1;
    if (length < 0) {
        wchar_t wide[WIDE_PATH_UNITS];
        DWORD n = GetModuleFileNameW(nullptr, wide, WIDE_PATH_UNITS);
        length = n > 0 && n < WIDE_PATH_UNITS ? utf8_path_from_wide(wide, n, path, sizeof path) : -1;
        if (length < 0) length = 0;
        path[length] = 0;
    }
    return Span{length, path};
}
