// Process entry on Windows: the file named on the command line is kept as an
// absolute path, the system is bound, and the application's result is the
// exit code.
#include <cstring>

#include "foundation/log.h"
#include "platform/command_line.h"
#include "win32_internal.h"

static char g_command_line_file[PATH_MAX_BYTES];

enum { SHORT_ARGUMENT_BYTES = 32, MAX_ARGUMENTS = 64 };

// The options are short ASCII words: each argument is classified by a short
// UTF-8 copy, one too long to be an option standing for any word it starts like.
static void short_form(const wchar_t *argument, char (&out)[SHORT_ARGUMENT_BYTES]) {
    if (utf8_from_wide(argument, -1, out, SHORT_ARGUMENT_BYTES) >= 0) return;
    strcpy(out, argument[0] == L'-' ? "-?" : "?");
}

// A program without a console shows what the command line asked for in a box.
static void show_text(const char *first, const char *second) {
    wchar_t text[2048];
    char joined[2048];
    format_text(joined, sizeof joined, "%s%s", first, second);
    if (w32.MessageBoxW && wide_from_utf8(span_from_cstr(joined), text, 2048))
        w32.MessageBoxW(nullptr, text, L"Pellimo", MB_OK);
}

// The file is kept absolute, so that it still names the same file when it
// reaches the recent-file list and is opened from another directory. A name
// that does not convert is dropped: opening it would only fail later.
// Returns the exit code when the command line ends the program, else -1.
static int read_command_line(void) {
    int count = 0;
    LPWSTR *arguments = w32.CommandLineToArgvW(GetCommandLineW(), &count);
    if (!arguments) return -1;
    if (count > MAX_ARGUMENTS) count = MAX_ARGUMENTS;
    static char forms[MAX_ARGUMENTS][SHORT_ARGUMENT_BYTES];
    const char *pointers[MAX_ARGUMENTS];
    for (int i = 0; i < count; i++) {
        short_form(arguments[i], forms[i]);
        pointers[i] = forms[i];
    }
    CommandLine line = parse_command_line(count, pointers);
    int exit_code = -1;
    if (line.action == COMMAND_LINE_HELP) exit_code = 0, show_text(COMMAND_LINE_USAGE, "");
    if (line.action == COMMAND_LINE_VERSION) exit_code = 0, show_text(COMMAND_LINE_VERSION_TEXT, "");
    if (line.action == COMMAND_LINE_ERROR) exit_code = 2, show_text("Unknown option: ", forms[line.bad_index]);
    if (exit_code < 0 && line.file_index >= 0) {
        wchar_t full[WIDE_PATH_UNITS];
        DWORD n = GetFullPathNameW(arguments[line.file_index], WIDE_PATH_UNITS, full, nullptr);
        if (n > 0 && n < WIDE_PATH_UNITS &&
            utf8_path_from_wide(full, n, g_command_line_file, sizeof g_command_line_file) < 0)
            g_command_line_file[0] = 0;
    }
    LocalFree(arguments);
    return exit_code;
}

Span platform_command_line_file(void) { return span_from_cstr(g_command_line_file); }

Span platform_executable_path(void) { return windows_module_path(); }

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    w32_state.instance = instance;
    if (!platform_bind()) return 1;
    int exit_code = read_command_line();
    if (exit_code >= 0) return exit_code;
    return app_main();
}
