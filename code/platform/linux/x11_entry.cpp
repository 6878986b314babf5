// Process entry on X11: bind the window system, then run the application,
// whose result is the exit code.
#include <unistd.h>

#include <cstring>

#include "platform/command_line.h"
#include "x11_internal.h"

// The file to open at start-up, absolute so that it still names the same file
// when it reaches the recent-file list and is opened from another directory.
static char g_command_line_file[PATH_MAX_BYTES];

static void keep_command_line_file(const char *name) {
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

static void print(const char *text) { platform_write_stdout(text, i64(strlen(text))); }

int main(int argc, char **argv) {
    CommandLine line = parse_command_line(argc, argv);
    switch (line.action) {
        case COMMAND_LINE_HELP: print(COMMAND_LINE_USAGE); return 0;
        case COMMAND_LINE_VERSION: print(COMMAND_LINE_VERSION_TEXT); return 0;
        case COMMAND_LINE_ERROR:
            print("pellimo: unknown option ");
            print(argv[line.bad_index]);
            print("\nTry 'pellimo --help'.\n");
            return 2;
        case COMMAND_LINE_RUN: break;
    }
    if (line.extra_index >= 0) {
        print("pellimo: one picture at a time; not opening ");
        print(argv[line.extra_index]);
        print("\n");
    }
    if (line.file_index >= 0) keep_command_line_file(argv[line.file_index]);
    if (!platform_bind()) return 1;
    return app_main();
}
