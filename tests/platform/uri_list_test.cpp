// URIs from drops and copied files: only local file URIs become paths, decoded
// exactly, and a list is cut off cleanly however long or hostile it is.
#include <gtest/gtest.h>

#include <string>

#include "platform/uri_list.h"

namespace {

const Span HOST = SPAN_LITERAL("studio");

// path is null wherever the result is not URI_OK.
struct UriCase {
    const char *uri;
    UriResult result;
    const char *path;
};

// Escapes are decoded only after the URI has been split: "%23" ends up as a plain # in the name,
// while a raw # is refused as a fragment. The host may be empty, localhost or HOST, or be absent
// altogether, as in "file:/tmp/short.png".
const UriCase uri_cases[] = {
    {"file:///home/ana/a.png", URI_OK, "/home/ana/a.png"},
    {"file://localhost/tmp/b.png", URI_OK, "/tmp/b.png"},
    {"FILE://LocalHost/tmp/b.png", URI_OK, "/tmp/b.png"},
    {"file://STUDIO/tmp/c.png", URI_OK, "/tmp/c.png"},
    {"file:/tmp/short.png", URI_OK, "/tmp/short.png"},
    {"file:///tmp/with%20space%2C%C3%A9.png", URI_OK, "/tmp/with space,\xc3\xa9.png"},
    {"file:///tmp/a%2fb", URI_OK, "/tmp/a/b"},
    {"file:///tmp/back\\slash.png", URI_OK, "/tmp/back\\slash.png"},  // a backslash is a name character here
    {"file:///", URI_OK, "/"},
    {"file://otherbox/tmp/a.png", URI_FOREIGN_HOST, nullptr},
    {"file://studio.example/tmp/a.png", URI_FOREIGN_HOST, nullptr},
    {"file://", URI_NO_PATH, nullptr},
    {"file://localhost", URI_NO_PATH, nullptr},
    {"file:", URI_NO_PATH, nullptr},
    {"file:relative.png", URI_NOT_FILE, nullptr},
    {"http://studio/a.png", URI_NOT_FILE, nullptr},
    {"fil", URI_NOT_FILE, nullptr},
    {"file:///tmp/a%00.png", URI_NUL, nullptr},
    {"file:///tmp/a%0", URI_BAD_ESCAPE, nullptr},
    {"file:///tmp/a%", URI_BAD_ESCAPE, nullptr},
    {"file:///tmp/a%zz", URI_BAD_ESCAPE, nullptr},
    {"file:///tmp/a#part", URI_FRAGMENT, nullptr},
    {"file:///tmp/a%23b", URI_OK, "/tmp/a#b"},
};

TEST(UriToPath, CasesTable) {
    for (const UriCase &c : uri_cases) {
        char out[256];
        i64 length = -1;
        EXPECT_EQ(uri_to_path(span_from_cstr(c.uri), HOST, out, sizeof out, &length), c.result) << c.uri;
        // The refused cases hold a null path, which must not be compared with a string.
        if (c.result == URI_OK) {
            EXPECT_EQ(std::string(out, (size_t)length), c.path) << c.uri;
        }
    }
}

TEST(UriToPath, RawNulAndTooLongPathsAreRefused) {
    const char raw[] = "file:///tmp/a\0b";
    char out[64];
    i64 length = 0;
    // The 1 taken off is the literal's own closing NUL; left in, it could cause URI_NUL by itself
    // and the inner one would prove nothing.
    EXPECT_EQ(uri_to_path(Span{(i64)sizeof raw - 1, raw}, HOST, out, sizeof out, &length), URI_NUL);
    // The NUL needs its byte too: seven path bytes do not fit in seven.
    EXPECT_EQ(uri_to_path(SPAN_LITERAL("file:///abcdef"), HOST, out, 7, &length), URI_TOO_LONG);
    // "/abcdef" takes 7 bytes and its NUL the eighth, so 8 is the smallest size that fits; the
    // length leaves the NUL out.
    EXPECT_EQ(uri_to_path(SPAN_LITERAL("file:///abcdef"), HOST, out, 8, &length), URI_OK);
    EXPECT_EQ(length, 7);
}

// Converts a list into a buffer of the size uri_list_output_bound promises to be enough, then
// splits the result into its paths. The buffer is filled with 0xee first, so a NUL found at the
// end was written by the call.
std::vector<std::string> parse(const std::string &text, UriListSummary *summary) {
    std::string out((size_t)uri_list_output_bound((i64)text.size()), '\xee');
    i64 used = 0;
    *summary = uri_list_to_paths(Span{(i64)text.size(), text.data()}, HOST, &out[0], (i64)out.size(), &used);
    EXPECT_LE(used, (i64)out.size());
    // Even an empty list has its closing NUL, so used is at least 1 and this index does not wrap.
    EXPECT_EQ(out[(size_t)used - 1], '\0');
    std::vector<std::string> paths;
    // Each step passes one path and its NUL. With "/tmp/first" alone used is 12: the next start is
    // 11, and 11 + 1 < 12 fails, so the closing NUL is not taken for an empty path.
    for (size_t at = 0; at + 1 < (size_t)used; at += paths.back().size() + 1) paths.push_back(out.c_str() + at);
    EXPECT_EQ(paths.size(), summary->count);
    return paths;
}

TEST(UriList, KeepsOrderSkipsCommentsAndRefusesWhatIsNotLocal) {
    UriListSummary s;
    std::vector<std::string> paths = parse(
        "# dragged from a file manager\r\n"
        "file:///tmp/one.png\r\n"
        "\r\n"
        "file://elsewhere/tmp/no.png\r\n"
        "  file:///tmp/two.png  \n"
        "file:///tmp/bad%00.png\r\n"
        "https://example.org/x.png\r\n"
        "file:///tmp/three.png",
        &s);
    EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/one.png", "/tmp/two.png", "/tmp/three.png"}));
    // The other host, the escaped NUL and the https address are counted. The comment and the blank
    // line are skipped without counting.
    EXPECT_EQ(s.refused, 3u);
    EXPECT_FALSE(s.cut_off);
}

TEST(UriList, CopiedFilesListStartsWithItsMode) {
    for (const char *mode : {"copy\n", "cut\n"}) {
        UriListSummary s;
        std::vector<std::string> paths = parse(std::string(mode) + "file:///tmp/a.png\nfile:///tmp/b.png", &s);
        EXPECT_EQ(paths, (std::vector<std::string>{"/tmp/a.png", "/tmp/b.png"})) << mode;
        // The mode line is neither a path nor a refusal.
        EXPECT_EQ(s.refused, 0u);
    }
}

// For the empty text the bound must still leave a byte for the closing NUL, as parse reads it
// back.
TEST(UriList, EmptyAndHostileListsGiveAnEmptyList) {
    for (const char *text : {"", "\r\n\r\n", "# nothing\n", "file://\n", "file:///%00\n"}) {
        UriListSummary s;
        EXPECT_TRUE(parse(text, &s).empty()) << text;
    }
}

TEST(UriList, TenThousandNamesAreCutOffAtTheLimit) {
    std::string text;
    for (int i = 0; i < 10000; i++) text += "file:///tmp/f" + std::to_string(i) + ".png\r\n";
    UriListSummary s;
    std::vector<std::string> paths = parse(text, &s);
    ASSERT_EQ(paths.size(), (size_t)URI_LIST_MAX_NAMES);
    // Names count from 0, so the last one kept is the limit less one: the head of the list
    // survives, not its tail.
    EXPECT_EQ(paths.back(), "/tmp/f" + std::to_string(URI_LIST_MAX_NAMES - 1) + ".png");
    EXPECT_TRUE(s.cut_off);
}

TEST(UriList, SmallOutputCutsOffWithoutWritingPastIt) {
    std::string text = "file:///tmp/first\nfile:///tmp/second\n";
    char out[24];
    memset(out, 0x55, sizeof out);
    i64 used = 0;
    // Only 20 of the 24 bytes are offered; the rest is a guard that must keep its 0x55. The first
    // path takes 10 + 1 bytes and the closing NUL one, so used is 12. The second would need 12
    // more, 24 in all, and is left out whole instead of being shortened.
    UriListSummary s = uri_list_to_paths(Span{(i64)text.size(), text.data()}, HOST, out, 20, &used);
    EXPECT_EQ(s.count, 1u);
    EXPECT_TRUE(s.cut_off);
    EXPECT_EQ(used, 12);
    EXPECT_STREQ(out, "/tmp/first");
    EXPECT_EQ(out[11], 0);
    EXPECT_EQ((u8)out[20], 0x55);
}

}  // namespace
