// The command line: options are never taken for a file, "--" ends them, and
// what a line asks for when it mixes them.
#include <gtest/gtest.h>

#include <vector>

#include "platform/command_line.h"

namespace {

struct LineCase {
    std::vector<const char *> arguments;  // after the program's own name
    CommandLineAction action;
    i32 file_index;
    i32 bad_index;
    i32 extra_index;
};

const LineCase line_cases[] = {
    {{}, COMMAND_LINE_RUN, -1, -1, -1},
    {{"a.png"}, COMMAND_LINE_RUN, 1, -1, -1},
    {{"-"}, COMMAND_LINE_RUN, 1, -1, -1},  // a lone dash is a name
    {{""}, COMMAND_LINE_RUN, -1, -1, -1},
    {{"--help"}, COMMAND_LINE_HELP, -1, -1, -1},
    {{"a.png", "-h"}, COMMAND_LINE_HELP, 1, -1, -1},
    {{"--version"}, COMMAND_LINE_VERSION, -1, -1, -1},
    {{"--version", "--help"}, COMMAND_LINE_HELP, -1, -1, -1},
    {{"--colour"}, COMMAND_LINE_ERROR, -1, 1, -1},
    {{"--help", "-x", "-y"}, COMMAND_LINE_ERROR, -1, 2, -1},  // the first wrong one is named
    {{"--", "--help"}, COMMAND_LINE_RUN, 2, -1, -1},
    {{"--", "-x.png", "--"}, COMMAND_LINE_RUN, 2, -1, 3},
    {{"a.png", "b.png", "c.png"}, COMMAND_LINE_RUN, 1, -1, 2},
};

TEST(CommandLine, OptionsFilesAndTheirEnd) {
    for (const LineCase &c : line_cases) {
        std::vector<const char *> arguments = {"pellimo"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        CommandLine line = parse_command_line(i32(arguments.size()), arguments.data());
        std::string shown;
        for (const char *a : c.arguments) shown += std::string(a) + " ";
        SCOPED_TRACE(shown);
        EXPECT_EQ(line.action, c.action);
        EXPECT_EQ(line.file_index, c.file_index);
        EXPECT_EQ(line.bad_index, c.bad_index);
        EXPECT_EQ(line.extra_index, c.extra_index);
    }
}

}  // namespace
