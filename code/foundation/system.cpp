// The installed system services.
#include "system.h"

static const SystemServices *g_services;

void system_install(const SystemServices *services) { g_services = services; }

void system_advise_large_block(void *address, u64 size) {
    if (g_services && g_services->advise_large_block && address) g_services->advise_large_block(address, size);
}

const SystemServices *system_services(void) {
    if (!g_services) __builtin_trap();
    return g_services;
}
