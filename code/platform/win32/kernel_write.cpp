// The writer of file contents.
#include "windows_api.h"

bool windows_write_all(HANDLE file, u32 size, const void *bytes) {
    DWORD written = 0;
    return size == 0 || (WriteFile(file, bytes, size, &written, nullptr) && written == size);
}
