/*
 * Reads the argument list in one pass and reports what to do, leaving printing and opening to the
 * caller. Files and errors are returned as indexes into the caller's array, so no string is
 * copied. The action only rises in rank, from run through version and help to error, so the order
 * of the options does not change it.
 */
#include "command_line.h"

#include <cstring>

#include "foundation/version.h"

const char COMMAND_LINE_USAGE[] =
    "Usage: pellimo [OPTION]... [--] [FILE]\n"
    "A small raster paint program; opens FILE at start-up when given.\n"
    "\n"
    "  -h, --help     print this help and exit\n"
    "  -V, --version  print the version and exit\n"
    "  --             end the options: what follows is a file name\n";
const char COMMAND_LINE_VERSION_TEXT[] = "Pellimo " PELLIMO_VERSION "\n";

CommandLine parse_command_line(i32 count, const char *const *arguments) {
    CommandLine result = {COMMAND_LINE_RUN, -1, -1, -1};
    bool options_ended = false;
    for (i32 i = 1; i < count; i++) {
        const char *argument = arguments[i];
        // Null and empty arguments are skipped, so neither can become the file name.
        if (!argument || !argument[0]) continue;
        bool option = !options_ended && argument[0] == '-' && argument[1] != 0;
        if (option && strcmp(argument, "--") == 0) {
            options_ended = true;
        } else if (option && (strcmp(argument, "--help") == 0 || strcmp(argument, "-h") == 0)) {
            // A wrong option outweighs help, help outweighs the version.
            if (result.action != COMMAND_LINE_ERROR) result.action = COMMAND_LINE_HELP;
        } else if (option && (strcmp(argument, "--version") == 0 || strcmp(argument, "-V") == 0)) {
            if (result.action == COMMAND_LINE_RUN) result.action = COMMAND_LINE_VERSION;
        } else if (option) {
            // Keeps the first wrong option; later ones leave bad_index alone.
            if (result.action != COMMAND_LINE_ERROR) result.bad_index = i;
            result.action = COMMAND_LINE_ERROR;
        } else if (result.file_index < 0) {
            result.file_index = i;
        } else if (result.extra_index < 0) {
            // One picture is open at a time; the first named wins.
            result.extra_index = i;
        }
    }
    return result;
}
