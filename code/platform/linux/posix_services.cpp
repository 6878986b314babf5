// Foundation's system services on POSIX. Every program links these objects (the
// X11 program, the test runners, the benchmarks, the fuzzers and probes), and
// the constructor runs before any of their mains and before every ordinary
// static initialiser, so no arena or log is used before the services exist.
#include "foundation/system.h"
#include "platform/platform.h"

static const SystemServices g_posix_services = {
    platform_page_size, platform_physical_memory_kb, platform_reserve, platform_commit, platform_write_stdout,
};

__attribute__((constructor(101))) static void install_posix_services(void) { system_install(&g_posix_services); }
