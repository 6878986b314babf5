// The log reaches standard output whole; bounded formatting truncates and counts.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include "foundation/log.h"
#include "foundation/stdout_capture.h"

// Each piece of the text is a running number, so a lost, repeated or reordered part would show in
// the comparison. The %d after the long string checks that later arguments and the closing text
// still arrive.
TEST(Log, LongMessageArrivesComplete) {
    std::string long_text;
    for (int i = 0; long_text.size() < 2000; i++) long_text += std::to_string(i) + ",";
    StdoutCapture capture;
    log_message("<%s|%d>\n", long_text.c_str(), -17);
    // An empty message must add nothing to the captured output.
    log_message("%s", "");
    std::string written = capture.finish();
    EXPECT_EQ(written, "<" + long_text + "|-17>\n");
}

TEST(Log, FaultPrefixNamesTheFunctionAndLine) {
    StdoutCapture capture;
    // LOG_FAULT must stay on the line right after this one, or the expected number is wrong.
    int line = __LINE__ + 1;
    LOG_FAULT("More %s\n", "nodes");
    std::string written = capture.finish();
    EXPECT_EQ(written, "[TestBody:" + std::to_string(line) + "] More nodes\n");
}

// Size 4 leaves room for "012" and the terminator, yet the result is 10, the length of the
// untruncated text. The 'z' at index 4 shows that nothing was written past the given size.
TEST(FormatText, TruncatesAndReturnsTheFullLength) {
    char buffer[8] = "zzzzzzz";
    EXPECT_EQ(format_text(buffer, 4, "%s", "0123456789"), 10);
    EXPECT_STREQ(buffer, "012");
    EXPECT_EQ(buffer[4], 'z');

    EXPECT_EQ(format_text(nullptr, 0, "%d%%", 1234), 5);
    EXPECT_EQ(format_text(buffer, 0, "abc"), 3);  // no room: counted, nothing written
    EXPECT_EQ(buffer[0], '0');

    EXPECT_EQ(format_text(buffer, 8, "%i,%i", 12, -3), 5);
    EXPECT_STREQ(buffer, "12,-3");
    EXPECT_EQ(format_text(buffer, 1, "x"), 1);
    EXPECT_STREQ(buffer, "");
}
