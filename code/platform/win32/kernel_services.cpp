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

// The values live until exit: a name asked for again gets its first answer,
// as the environment of a running program does not change under it.
Span platform_environment(const char *name) {
    enum { SLOTS = 32, NAME_BYTES = 64, VALUE_UNITS = 4096 };
    struct Kept {
        char name[NAME_BYTES];
        char *value;
        i64 length;
    };
    static Kept kept[SLOTS];
    static int used = 0;
    if (!name || !name[0] || strlen(name) >= NAME_BYTES) return Span{0, ""};
    for (int i = 0; i < used; i++)
        if (strcmp(kept[i].name, name) == 0) return Span{kept[i].length, kept[i].value ? kept[i].value : ""};
    wchar_t wide_name[NAME_BYTES];
    static wchar_t value[VALUE_UNITS];
    if (!wide_from_utf8(span_from_cstr(name), wide_name, NAME_BYTES)) return Span{0, ""};
    DWORD n = GetEnvironmentVariableW(wide_name, value, VALUE_UNITS);
    char *utf8 = nullptr;
    i64 length = 0;
    if (n > 0 && n < VALUE_UNITS) {
        utf8 = (char *)mem_alloc(n * 3 + 1);
        length = utf8 ? utf8_from_wide(value, n, utf8, n * 3 + 1) : -1;
        if (length < 0) length = 0;
    }
    if (used < SLOTS) {
        memcpy(kept[used].name, name, strlen(name) + 1);
        kept[used].value = utf8;
        kept[used].length = length;
        used++;
    }
    return Span{length, utf8 ? utf8 : ""};
}
