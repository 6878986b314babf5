// The test platform's writer of file contents: the system's, except that
// while a size limit is set it writes no further and fails.
#include "headless.h"
#include "platform/win32/windows_api.h"

bool windows_write_all(HANDLE file, u32 size, const void *bytes) {
    u32 allowed = (u32)headless_writable_bytes(size);
    DWORD written = 0;
    if (allowed && (!WriteFile(file, bytes, allowed, &written, nullptr) || written != allowed)) return false;
    return allowed == size;
}
