// The conversions between the program's UTF-8 and the system's UTF-16.
#include <cstring>

#include "windows_api.h"

bool wide_from_utf8(Span text, wchar_t *out, i64 capacity) {
    if (capacity <= 0) return false;
    out[0] = 0;
    // An empty span succeeds as an empty string; a null pointer with a nonzero length fails.
    if (!text.pointer || text.length <= 0) return text.length == 0;
    // An embedded NUL would end the wide string early and silently name something else.
    if (text.length > INT32_MAX || memchr(text.pointer, 0, (size_t)text.length)) return false;
    // One unit is held back for the NUL: a capacity of 64 takes at most 63 units, and longer text
    // fails instead of being cut.
    int room = (int)(capacity - 1 < INT32_MAX ? capacity - 1 : INT32_MAX);
    int n = MultiByteToWideChar(CP_UTF8, 0, text.pointer, (int)text.length, out, room);
    if (n <= 0) {
        out[0] = 0;
        return false;
    }
    out[n] = 0;
    return true;
}

bool wide_path(Span path, wchar_t (&out)[WIDE_PATH_UNITS]) {
    // An empty path is refused here, though wide_from_utf8 accepts empty text.
    if (!path.pointer || path.length <= 0 || !wide_from_utf8(path, out, WIDE_PATH_UNITS)) {
        out[0] = 0;
        return false;
    }
    for (wchar_t *c = out; *c; c++)
        if (*c == L'/') *c = L'\\';
    return true;
}

i64 utf8_from_wide(const wchar_t *text, i64 units, char *out, i64 capacity) {
    if (capacity <= 0) return -1;
    out[0] = 0;
    // Negative units mean NUL-terminated text.
    if (units < 0) units = (i64)wcslen(text);
    if (units == 0) return 0;
    if (units > INT32_MAX) return -1;
    int limit = (int)(capacity - 1 < INT32_MAX ? capacity - 1 : INT32_MAX);
    int n = WideCharToMultiByte(CP_UTF8, 0, text, (int)units, out, limit, nullptr, nullptr);
    if (n <= 0) {
        out[0] = 0;
        return -1;
    }
    out[n] = 0;
    return n;
}

i64 utf8_path_from_wide(const wchar_t *text, i64 units, char *out, i64 capacity) {
    i64 n = utf8_from_wide(text, units, out, capacity);
    // Bytes of multi-byte UTF-8 characters are all above 0x7F, so none can match; a failed -1
    // skips the loop.
    for (i64 i = 0; i < n; i++)
        if (out[i] == '\\') out[i] = '/';
    return n;
}
