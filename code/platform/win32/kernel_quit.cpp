// The session's requests to end: Ctrl+C or a closed console, a logoff or a
// shutdown. The handler runs on a thread of its own, so it only notes the
// request and sets an event the message wait watches; the program ends from
// its own loop, where it may write files.
#include "windows_api.h"

static volatile LONG g_quit_requested;
static HANDLE g_quit_event;

void windows_note_quit(void) {
    InterlockedExchange(&g_quit_requested, 1);
    if (g_quit_event) SetEvent(g_quit_event);
}

static BOOL WINAPI on_console_control(DWORD) {
    windows_note_quit();
    return TRUE;
}

void platform_catch_quit_signals(void) {
    if (g_quit_event) return;
    g_quit_event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    SetConsoleCtrlHandler(on_console_control, TRUE);
}

HANDLE windows_quit_event(void) { return g_quit_event; }

// Auto-reset: one wait returns for each wake-up. Made on first use by
// whichever thread comes first; a static initialiser is run once even then.
HANDLE windows_wake_event(void) {
    static const HANDLE event = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    return event;
}

void platform_wake_event_wait(void) {
    if (HANDLE event = windows_wake_event()) SetEvent(event);
}

bool platform_quit_requested(void) { return g_quit_requested != 0; }
