// What foundation needs from the system: memory for the arenas and an output
// for the log. The platform installs them while the program loads, before any
// main runs, so foundation never depends on the layer above it.
#pragma once
#include "types.h"

struct SystemServices {
    u64 (*page_size)(void);
    u64 (*physical_memory_kb)(void);
    void *(*reserve)(u64 size);               // address range, not yet usable; null on failure
    bool (*commit)(void *address, u64 size);  // make the first size bytes readable and writable
    void (*write_output)(const void *bytes, i64 count);  // failures are ignored
};

// The record must outlive every use; installing again replaces it.
void system_install(const SystemServices *services);
// Traps when nothing was installed: a start-up path that bypassed the platform.
const SystemServices *system_services(void);
