// Address-space reservation and commitment for the arenas, and the machine's size.
#include "windows_api.h"

u64 platform_page_size(void) {
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    return info.dwPageSize ? info.dwPageSize : 4096;
}

u64 platform_physical_memory_kb(void) {
    ULONGLONG kb = 0;
    if (GetPhysicallyInstalledSystemMemory(&kb)) return kb;
    // Some systems (and Wine) have no firmware table to read it from.
    MEMORYSTATUSEX status = {};
    status.dwLength = sizeof status;
    return GlobalMemoryStatusEx(&status) ? status.ullTotalPhys / 1024 : 0;
}

void *platform_reserve(u64 size) { return VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS); }

bool platform_commit(void *address, u64 size) {
    return VirtualAlloc(address, size, MEM_COMMIT, PAGE_READWRITE) != nullptr;
}

// Windows has no fault-in that leaves the bytes alone; the decoder's own
// writes fault the pages in.
void platform_prefault(void *, u64) {}
