// The diagnostic log on standard output and bounded formatting into buffers.
#include <climits>
#include <stb_sprintf.h>
#include "log.h"
#include "system.h"

// stb_sprintf fills the staging buffer and hands over every full chunk (and the
// last partial one), so a message of any length needs no allocation.
static char *write_chunk(const char *chunk, void *user, int length) {
    system_services()->write_output(chunk, length);
    return (char *)user;
}

void log_message_v(const char *format, va_list args) {
    char staging[STB_SPRINTF_MIN];
    static_assert(sizeof staging == 512, "log staging buffer");
    stbsp_vsprintfcb(write_chunk, staging, staging, format, args);
}

void log_message(const char *format, ...) {
    va_list args;
    va_start(args, format);
    log_message_v(format, args);
    va_end(args);
}

i64 format_text_v(char *buffer, i64 capacity, const char *format, va_list args) {
    // stb_sprintf writes the terminator at buffer[-1] for a zero capacity, so
    // a buffer without room is only counted.
    if (!buffer || capacity <= 0) return stbsp_vsnprintf(nullptr, 0, format, args);
    if (capacity > INT_MAX) capacity = INT_MAX;
    return stbsp_vsnprintf(buffer, (int)capacity, format, args);
}

i64 format_text(char *buffer, i64 capacity, const char *format, ...) {
    va_list args;
    va_start(args, format);
    i64 length = format_text_v(buffer, capacity, format, args);
    va_end(args);
    return length;
}
