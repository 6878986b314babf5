// Address-space reservation and commitment for the arenas.
#include <sys/mman.h>
#include <unistd.h>
#include "platform/platform.h"

u64 platform_page_size(void) {
    long size = sysconf(_SC_PAGESIZE);
    return size > 0 ? (u64)size : 4096;
}

u64 platform_physical_memory_kb(void) {
    long pages = sysconf(_SC_PHYS_PAGES);
    if (pages <= 0) return 0;
    return (u64)pages * (platform_page_size() / 1024);
}

void *platform_reserve(u64 size) {
    // Inaccessible and unaccounted until committed, like a reserved range elsewhere.
    void *address = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return address == MAP_FAILED ? nullptr : address;
}

bool platform_commit(void *address, u64 size) {
    return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}

void platform_prefault(void *address, u64 size) {
#ifdef MADV_POPULATE_WRITE
    // Whole pages inside the block only: the page around its first byte may
    // belong to a neighbour, which the kernel would fault in as well.
    const uintptr_t page = (uintptr_t)platform_page_size();
    uintptr_t start = ((uintptr_t)address + page - 1) & ~(page - 1);
    uintptr_t end = ((uintptr_t)address + size) & ~(page - 1);
    if (end > start) madvise((void *)start, end - start, MADV_POPULATE_WRITE);  // older kernels refuse it: no harm
#else
    (void)address;
    (void)size;
#endif
}
