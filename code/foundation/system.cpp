// The installed system services.
#include "system.h"

// Zeroed before any static initialiser runs, so an install made during loading is not overwritten.
static const SystemServices *g_services;

void system_install(const SystemServices *services) { g_services = services; }

const SystemServices *system_services(void) {
    if (!g_services) __builtin_trap();
    return g_services;
}
