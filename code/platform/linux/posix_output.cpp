// Standard output and the process environment.
#include <cerrno>
#include <cstdlib>
#include <unistd.h>
#include "platform/platform.h"

void platform_write_stdout(const void *bytes, i64 count) {
    const char *next = (const char *)bytes;
    while (count > 0) {
        ssize_t written = write(1, next, (size_t)count);
        if (written < 0 && errno == EINTR) continue;
        // Diagnostics must never stop the program: a closed or full output is ignored.
        if (written <= 0) return;
        next += written;
        count -= written;
    }
}

Span platform_environment(const char *name) {
    const char *value = name ? getenv(name) : nullptr;
    return value ? span_from_cstr(value) : Span{0, ""};
}
