// Start-up of the Win32 platform: the window-system DLLs are loaded by name
// and every function Pellimo calls is looked up into one table; then the
// process's DPI awareness is fixed and the standard cursors are loaded.
#include <cstring>

#include "foundation/log.h"
#include "win32_internal.h"

W32Slots w32;
W32State w32_state;

namespace {

struct SlotEntry {
    W32Library library;
    W32SlotKind kind;
    const char *name;
    void **slot;
};

const SlotEntry slot_entries[] = {
#define W32_SLOT_ENTRY(lib, kind, name) {lib, kind, #name, (void **)&w32.name},
    W32_FUNCTIONS(W32_SLOT_ENTRY)
#undef W32_SLOT_ENTRY
};

// In the order they are loaded.
const char *const library_names[LIB_COUNT] = {"Shell32.dll", "Comdlg32.dll", "User32.dll",
                                              "Gdi32.dll",   "Dwmapi.dll",   "Shcore.dll"};

void write_line(const char *text) { platform_write_stdout(text, (i64)strlen(text)); }

// Returns false when a function the window cannot do without is missing.
bool bind_slots(void) {
    HMODULE libraries[LIB_COUNT] = {};
    for (int i = 0; i < LIB_COUNT; i++) libraries[i] = LoadLibraryA(library_names[i]);
    bool complete = true;
    for (const SlotEntry &entry : slot_entries) {
        HMODULE library = libraries[entry.library];
        *entry.slot = library ? (void *)GetProcAddress(library, entry.name) : nullptr;
        if (*entry.slot || entry.kind == W32_QUIET) continue;
        // A whole missing library leaves its slots empty without a message.
        if (library) log_message("Failed to load function [%s]\n", entry.name);
        complete = false;
    }
    if (!complete) write_line("Pellimo cannot run: the system lacks window functions it needs.\n");
    return complete;
}

void load_cursors(void) {
    static const LPCWSTR shapes[CURSOR_SLOT_COUNT] = {
        nullptr,   IDC_ARROW,    IDC_HAND,   IDC_WAIT,     IDC_IBEAM,    IDC_CROSS, IDC_NO,
        IDC_HELP,  IDC_SIZEALL,  IDC_SIZEWE, IDC_SIZENS,   IDC_SIZENWSE, IDC_SIZENESW,
    };
    for (int i = 0; i < CURSOR_SLOT_COUNT; i++)
        w32_state.cursors[i] = shapes[i] ? w32.LoadCursorW(nullptr, shapes[i]) : nullptr;
    w32_state.current_cursor = w32_state.cursors[CURSOR_ARROW];
}

void become_dpi_aware(void) {
    if (w32.SetProcessDpiAwarenessContext &&
        w32.SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2))
        return;
    if (w32.SetProcessDPIAware) w32.SetProcessDPIAware();
}

}  // namespace

bool platform_bind(void) {
    memset(&w32, 0, sizeof w32);
    HINSTANCE instance = w32_state.instance;
    memset(&w32_state, 0, sizeof w32_state);
    w32_state.instance = instance ? instance : GetModuleHandleW(nullptr);
    if (!bind_slots()) return false;
    become_dpi_aware();
    load_cursors();
    return true;
}
