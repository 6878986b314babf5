// Application-wide values of the running program, one instance for the process.
#pragma once
#include "foundation/memory.h"
#include "platform/platform.h"

struct AppState {
    bool running;
    u8 desired_cursor;   // index into the cursor table, shown once per turn
    u8 shown_cursor;
    bool window_focused;
    bool portable_mode;  // no state file; the cache folder is cache-portable/
    WindowRecord *main_window;
    bool placement_changed;  // the window moved or resized this turn: saved once at its end
    bool changes_dropped;    // the user chose not to save before closing: nothing to recover
    i64 panel_wheel_us;      // when the wheel last scrolled the side panel; 0 or -1: not lately
};

extern AppState g_app;

// Portable mode: the file name holds "portable" in any mix of cases.
bool is_portable_name(Span file_name);
