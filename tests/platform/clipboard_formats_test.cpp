// What arrives as text or as a PNG name: names in any case, text made valid
// UTF-8, and the Latin-1 form offered to readers that ask for STRING.
#include <gtest/gtest.h>

#include <string>

#include "platform/clipboard_formats.h"

namespace {

// Runs clipboard_text over the raw bytes and copies the result into a string, so that the buffer
// is freed before the caller compares anything. A null buffer fails the expectation and then reads
// as empty text instead of being dereferenced.
std::string text_of(const std::string &bytes, bool latin1) {
    FileBuffer b = clipboard_text(Span{(i64)bytes.size(), bytes.data()}, latin1);
    EXPECT_TRUE(b.data != nullptr);
    std::string s = b.data ? std::string((const char *)b.data, (size_t)b.size) : "";
    // One byte past the counted size must be readable and zero, so the text also works as a C
    // string.
    if (b.data) {
        EXPECT_EQ(b.data[b.size], 0);
    }
    file_buffer_free(&b);
    return s;
}

TEST(ClipboardFormats, PngIsFoundUnderAnyCase) {
    for (const char *name : {"image/png", "PNG", "png", "Png", "pNg"})
        EXPECT_TRUE(clipboard_is_png_name(span_from_cstr(name))) << name;
    // "image/PNG" is refused although "PNG" passes in any case: the MIME name is matched with its
    // case, the short name without. "PNGX" and "pn" show that the whole name counts, not a prefix.
    for (const char *name : {"image/PNG", "PNGX", "pn", "image/bmp", "jpg"})
        EXPECT_FALSE(clipboard_is_png_name(span_from_cstr(name))) << name;
}

TEST(ClipboardFormats, TextBecomesValidUtf8CutAtNul) {
    struct Case {
        std::string in;
        bool latin1;
        std::string out;
    };
    // Each byte that belongs to no valid sequence becomes its own U+FFFD (ef bf bd): the overlong
    // c0 af gives two, the surrogate ed a0 80 three, the cut-off e2 82 two.
    const Case cases[] = {
        {"plain", false, "plain"},
        {"caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8", false, "caf\xc3\xa9 \xe2\x9c\x93 \xf0\x9f\x8e\xa8"},
        {std::string("cut\0here", 8), false, "cut"},
        {"bad \xff byte", false, "bad \xef\xbf\xbd byte"},
        {"overlong \xc0\xaf", false, "overlong \xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate \xed\xa0\x80", false, "surrogate \xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"ends \xe2\x82", false, "ends \xef\xbf\xbd\xef\xbf\xbd"},
        {"caf\xe9", true, "caf\xc3\xa9"},
        {"", false, ""},
    };
    for (const Case &c : cases) EXPECT_EQ(text_of(c.in, c.latin1), c.out) << c.in;
}

TEST(ClipboardFormats, Latin1FormReplacesWhatItLacks) {
    std::string in = "caf\xc3\xa9 \xe2\x9c\x93 \xff";
    // The input's size is room enough, as no character grows on the way to Latin-1: these 11 bytes
    // become 8.
    std::string out(in.size(), '\0');
    i64 n = clipboard_latin1_from_utf8(Span{(i64)in.size(), in.data()}, &out[0]);
    EXPECT_EQ(out.substr(0, (size_t)n), "caf\xe9 ? ?");
}

TEST(ClipboardFormats, FileListKeepsLocalPathsOnly) {
    std::string list = "copy\nfile:///tmp/a.png\nfile://far/tmp/b.png\nfile:///tmp/c%20d.png\n";
    u32 count = 0;
    FileBuffer b = clipboard_file_list(Span{(i64)list.size(), list.data()}, SPAN_LITERAL("here"), &count);
    ASSERT_TRUE(b.data);
    EXPECT_EQ(count, 2u);
    // The explicit length keeps the inner NULs: 10 + 1 bytes for the first path, 12 + 1 for the
    // second, and one more NUL that closes the list, 25 in all.
    EXPECT_EQ(std::string((const char *)b.data, (size_t)b.size), std::string("/tmp/a.png\0/tmp/c d.png\0\0", 25));
    file_buffer_free(&b);

    std::string none = "file://far/tmp/b.png\n";
    // With no local path left there is no buffer at all, and the count is set back to 0 from the 2
    // of the call above.
    b = clipboard_file_list(Span{(i64)none.size(), none.data()}, SPAN_LITERAL("here"), &count);
    EXPECT_FALSE(b.data);
    EXPECT_EQ(count, 0u);
}

}  // namespace
