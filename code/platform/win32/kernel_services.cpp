// Foundation's system services on Windows, the clock, standard output and the
// environment. Every program links these objects (the window program and the
// test runners), and the constructor runs before their mains.
#include <cstring>

#include "foundation/system.h"
#include "windows_api.h"

static const SystemServices g_windows_services = {
    platform_page_size, platform_physical_memory_kb, platform_reserve, platform_commit, platform_write_stdout,
};

__attribute__((constructor(101))) static void install_windows_services(void) { system_install(&g_windows_services); }

i64 platform_microseconds(void) {
    static i64 frequency = 0;
    if (frequency == 0) {
        LARGE_INTEGER f;
        frequency = QueryPerformanceFrequency(&f) && f.QuadPart > 0 ? f.QuadPart : 1;
    }
    LARGE_INTEGER now;
    if (!QueryPerformanceCounter(&now)) return 0;
    i64 seconds = now.QuadPart / frequency, rest = now.QuadPart % frequency;
    return seconds * 1000000 + rest * 1000000 / frequency;
}

void platform_write_stdout(const void *bytes, i64 count) {
    HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    // A program started without a console has no output; diagnostics are then lost.
    if (!out || out == INVALID_HANDLE_VALUE) return;
    const char *next = (const char *)bytes;
    while (count > 0) {
        DWORD written = 0;
        DWORD chunk = count > (1 << 30) ? (1 << 30) : (DWORD)count;
        if (!WriteFile(out, next, chunk, &written, nullptr) || written == 0) return;
        next += written;
        count -= written;
    }
}

// Each name keeps one block for its value, replaced when the value is asked
// for again, so a caller that keeps a value must copy it, as with getenv.
Span platform_environment(const char *name) {
    enum { SLOTS = 32, NAME_BYTES = 64, VALUE_UNITS = 4096 };
    struct Kept {
        char name[NAME_BYTES];
        char *value;
    };
    static Kept kept[SLOTS];
    static wchar_t value[VALUE_UNITS];
    wchar_t wide_name[NAME_BYTES];
    if (!name || strlen(name) >= NAME_BYTES || !wide_from_utf8(span_from_cstr(name), wide_name, NAME_BYTES))
        return Span{0, ""};
    DWORD n = GetEnvironmentVariableW(wide_name, value, VALUE_UNITS);
    if (n == 0 || n >= VALUE_UNITS) return Span{0, ""};
    Kept *slot = nullptr;
    for (Kept &k : kept)
        if (strcmp(k.name, name) == 0 || (!slot && !k.name[0])) slot = &k;
    if (!slot) return Span{0, ""};
    char *utf8 = (char *)mem_realloc(slot->value, n * 3 + 1);
    if (!utf8) return Span{0, ""};
    memcpy(slot->name, name, strlen(name) + 1);
    slot->value = utf8;
    i64 length = utf8_from_wide(value, n, utf8, n * 3 + 1);
    return Span{length > 0 ? length : 0, utf8};
}
