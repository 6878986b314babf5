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

void platform_advise_huge_pages(void *address, u64 size) {
    // Only whole huge pages inside the block; the kernel ignores the advice
    // where transparent huge pages are switched off.
    const uintptr_t huge = 2u << 20;
    uintptr_t start = ((uintptr_t)address + huge - 1) & ~(huge - 1);
    uintptr_t end = ((uintptr_t)address + size) & ~(huge - 1);
    if (end > start) madvise((void *)start, end - start, MADV_HUGEPAGE);
}

bool platform_commit(void *address, u64 size) {
    return mprotect(address, size, PROT_READ | PROT_WRITE) == 0;
}
