// The crash hook on Linux is kept but never called: a crashing process ends
// through its signal's default action, which core dumps and the sanitizers
// rely on, and nothing a hook could do there would be safe.
#include "platform/platform.h"

static CrashHook g_hook;

void platform_set_crash_hook(CrashHook hook) { g_hook = hook; }
CrashHook platform_crash_hook(void) { return g_hook; }
