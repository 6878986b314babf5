// Process entry on X11: bind the window system, then run the application,
// whose result is the exit code.
#include <unistd.h>

#include <cstring>

#include "x11_internal.h"

// The file to open at start-up, absolute so that it still names the same file
// when it reaches the recent-file list and is opened from another directory.
static char g_command_line_file[PATH_MAX_BYTES];

static void keep_command_line_file(int argc, char **argv) {
    if (argc < 2 || !argv[1] || !argv[1][0]) return;
    const char *name = argv[1];
    size_t length = strlen(name);
    if (name[0] == '/') {
        if (length < sizeof g_command_line_file) memcpy(g_command_line_file, name, length + 1);
        return;
    }
    char directory[PATH_MAX_BYTES];
    if (!getcwd(directory, sizeof directory)) return;
    size_t used = strlen(directory);
    // The working directory "/" already ends in the separator.
    const char *separator = used && directory[used - 1] == '/' ? "" : "/";
    if (used + strlen(separator) + length >= sizeof g_command_line_file) return;
    memcpy(g_command_line_file, directory, used);
    memcpy(g_command_line_file + used, separator, strlen(separator));
    memcpy(g_command_line_file + used + strlen(separator), name, length + 1);
}

Span platform_command_line_file(void) { return span_from_cstr(g_command_line_file); }

int main(int argc, char **argv) {
    keep_command_line_file(argc, argv);
    if (!platform_bind()) return 1;
    return app_main();
}
