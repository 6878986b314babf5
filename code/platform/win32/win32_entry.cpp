// Process entry on Windows: the file named on the command line is kept as an
// absolute path, the system is bound, and the application's result is the
// exit code.
#include "win32_internal.h"

static char g_command_line_file[PATH_MAX_BYTES];

// Absolute, so that it still names the same file when it reaches the
// recent-file list and is opened from another directory. A name that does not
// convert is dropped: opening it would only fail later.
static void keep_command_line_file(void) {
    int count = 0;
    LPWSTR *arguments = w32.CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return;
    if (count >= 2 && arguments[1][0]) {
        wchar_t full[WIDE_PATH_UNITS];
        DWORD n = GetFullPathNameW(arguments[1], WIDE_PATH_UNITS, full, nullptr);
        if (n > 0 && n < WIDE_PATH_UNITS &&
            utf8_path_from_wide(full, n, g_command_line_file, sizeof g_command_line_file) < 0)
            g_command_line_file[0] = 0;
    }
    LocalFree(arguments);
}

Span platform_command_line_file(void) { return span_from_cstr(g_command_line_file); }

Span platform_executable_path(void) { return windows_module_path(); }

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    w32_state.instance = instance;
    if (!platform_bind()) return 1;
    keep_command_line_file();
    return app_main();
}
