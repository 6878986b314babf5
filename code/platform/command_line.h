// The program's arguments: options first, then at most one picture file.
// Pure, so both systems' entries share it and it is tested on its own.
#pragma once
#include "foundation/types.h"

enum CommandLineAction : i32 {
    COMMAND_LINE_RUN = 0,
    COMMAND_LINE_HELP = 1,
    COMMAND_LINE_VERSION = 2,
    COMMAND_LINE_ERROR = 3,
};

struct CommandLine {
    CommandLineAction action;
    i32 file_index;  // the argument that names the picture, or -1
    i32 bad_index;   // the argument that made it an error, or -1
    i32 extra_index; // the first file name after the one opened, or -1
};

// arguments[0] is the program itself. "--" ends the options, so a file whose
// name starts with '-' is still reachable; a lone "-" is a file name.
CommandLine parse_command_line(i32 count, const char *const *arguments);

// What --help prints, and the one-line version.
extern const char COMMAND_LINE_USAGE[];
extern const char COMMAND_LINE_VERSION_TEXT[];
