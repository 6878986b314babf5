// The Wss tokenizer: the pairs it hands out, where it stops, and what it says.
#include <gtest/gtest.h>
#include <string>
#include <vector>
#include "foundation/stdout_capture.h"
#include "ui/wss.h"

// Drives the Wss tokenizer over short strings and checks the pairs it returns, the error number
// with its byte offset, and the text it prints. walk() calls the reader until it returns something
// other than a pair and gathers the results in a Walk, with stdout captured meanwhile. The table
// tests compare or search that Walk. The last test steps a reader by hand because it has to set
// end_byte first.
static std::string str(Span s) { return std::string(s.pointer, (size_t)s.length); }

// error and position keep these starting values unless the tokenizer writes through the pointers
// that walk() passes in.
struct Walk {
    std::vector<std::string> pairs;  // "key=value" or "key" for a flag
    i32 error = 0;
    i64 position = -1;
    std::string log;
};

// The string is copied into a buffer of its exact size so that a read past
// its end is caught by the address sanitizer.
static Walk walk(const std::string &text) {
    std::vector<char> exact(text.begin(), text.end());
    WssReader reader = wss_reader(Span{(i64)exact.size(), exact.data()});
    Walk result;
    StdoutCapture capture;
    WssPair pair;
    for (;;) {
        WssOutcome outcome = wss_parse_next_key_and_value(&reader, &pair, &result.error, &result.position);
        // The end of the string and an error both leave the loop; result.error tells them apart.
        if (outcome != WSS_PAIR) break;
        // str() copies the bytes, so the pairs outlive the buffer, which is gone once walk()
        // returns.
        result.pairs.push_back(pair.has_value ? str(pair.key) + "=" + str(pair.value) : str(pair.key));
    }
    result.log = capture.finish();
    return result;
}

struct Case {
    const char *wss;
    std::vector<std::string> pairs;
    i32 error;
    i64 position;
};

TEST(Wss, PairsErrorsAndPositions) {
    // Positions are byte offsets from 0. In the last row the second colon after c is byte 11, and
    // a and b have been handed out by then. A backslash inside quotes stays in the value, so x\"y
    // comes back with it.
    const Case cases[] = {
        {"a", {"a"}, 0, -1},
        {"  a : b  ,  c", {"a=b", "c"}, 0, -1},
        {",,a", {"a"}, 0, -1},
        {"", {}, 0, -1},
        {" \t\r\n, ", {}, 0, -1},
        {"a:", {}, 2, 2},
        {"a:   ", {}, 2, 5},
        {"a: ,b", {}, 2, 3},
        {"a::", {}, 2, 2},
        {":a", {}, 1, 0},
        {"x, :a", {"x"}, 1, 3},
        {"a:b:c", {}, 5, 3},
        {"a:\"x", {}, 3, 4},
        {"a:\"x\\\"", {}, 3, 6},  // the escaped quote does not close
        {"a:\"x\" y", {}, 4, 6},
        {"a:\"x\\\"y\"", {"a=x\\\"y"}, 0, -1},
        {"a:\"\"", {"a="}, 0, -1},
        {"a:\"  b  \"", {"a=  b  "}, 0, -1},
        {"a:  b  ", {"a=b"}, 0, -1},
        {"a:\"x\" , b", {"a=x", "b"}, 0, -1},
        {"a:#b", {"a=#b"}, 0, -1},
        {"k e y : v a l", {"k e y=v a l"}, 0, -1},
        {"a:1, b, c:x:y, d:2", {"a=1", "b"}, 5, 11},  // earlier pairs stand
    };
    for (const Case &c : cases) {
        Walk w = walk(c.wss);
        EXPECT_EQ(w.pairs, c.pairs) << c.wss;
        EXPECT_EQ(w.error, c.error) << c.wss;
        // Position counts only for a failing row; a row without an error must also print nothing.
        if (c.error) {
            EXPECT_EQ(w.position, c.position) << c.wss;
        } else {
            EXPECT_EQ(w.log, "") << c.wss;
        }
    }
}

TEST(Wss, ReportNamesTheTokenizerAndShowsTheWindowBeforeTheError) {
    // The second colon of the text pair is byte 20. The window covers bytes 8 to 19, the twelve
    // before it, which read "TTON, text:a".
    Walk w = walk("class:BUTTON, text:a:b");
    ASSERT_EQ(w.error, 5);
    // Three lines: the window offsets, the location, the message.
    EXPECT_EQ(w.log.rfind("-----8 20-----\n[wss_parse_next_key_and_value:", 0), 0u) << w.log;
    // The search starts at the bracket closing the location, so the rest of the location is left
    // open.
    EXPECT_NE(w.log.find("] Wss PARSE ERROR: expected end of value marker (',' or EOS), found key/value "
                         "separator (:) at 20. Around [TTON, text:a]\n"),
              std::string::npos)
        << w.log;
}

TEST(Wss, EachErrorHasItsOwnMessage) {
    struct Message {
        const char *wss;
        const char *text;
    };
    // These inputs give errors 1 to 4, in that order.
    const Message messages[] = {
        {":a", "Wss PARSE ERROR: expected start of key or end of Wss string, found key/value separator (:) at 0. Around []\n"},
        {"a: ,b", "Wss PARSE ERROR: expected start of value after ':', found (,) at 3. Around [a: ]\n"},
        {"a:\"x", "Wss PARSE ERROR at 4: expected end of quoted value (\") but reached end of Wss string. Around [a:\"x]\n"},
        {"a:\"x\" y", "Wss PARSE ERROR: unexpected character after quoted value (y) at 6, expected ',' or EOS. Around [a:\"x\" ]\n"},
    };
    for (const Message &m : messages) {
        Walk w = walk(m.wss);
        EXPECT_NE(w.log.find(m.text), std::string::npos) << w.log;
    }
}

TEST(Wss, MissingValueAtTheEndShowsTheByteThatEndedTheString) {
    const char line[] = "a:#comment";
    // The span ends after "a:", so the # lies outside it and can reach the message only through
    // end_byte.
    WssReader reader = wss_reader(Span{2, line});
    reader.end_byte = line[2];
    WssPair pair;
    StdoutCapture capture;
    EXPECT_EQ(wss_parse_next_key_and_value(&reader, &pair), WSS_ERROR);
    std::string log = capture.finish();
    EXPECT_NE(log.find("found (#) at 2. Around [a:]"), std::string::npos) << log;
    // The string is abandoned after an error.
    EXPECT_EQ(wss_parse_next_key_and_value(&reader, &pair), WSS_END);
}
