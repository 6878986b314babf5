// The exception guard: a vectored handler, first in line while a crash hook
// is set, that tells the hook about a fault and then lets the search go on,
// so the system still ends the process as it would have.
#include "platform/exceptions.h"
#include "windows_api.h"

static CrashHook g_hook;
static void *g_handler;

static LONG CALLBACK on_exception(EXCEPTION_POINTERS *info) {
    u32 code = (u32)info->ExceptionRecord->ExceptionCode;
    CrashHook hook = g_hook;
    if (hook && exception_is_fault(code)) hook(1, exception_description(code));
    return EXCEPTION_CONTINUE_SEARCH;
}

void platform_set_crash_hook(CrashHook hook) {
    g_hook = hook;
    if (hook && !g_handler) {
        g_handler = AddVectoredExceptionHandler(1, on_exception);
    } else if (!hook && g_handler) {
        RemoveVectoredExceptionHandler(g_handler);
        g_handler = nullptr;
    }
}

CrashHook platform_crash_hook(void) { return g_hook; }
