// The generator refuses sources whose art would land in the wrong place. Each case
// breaks the real sources in one way a person editing them could, and expects the
// message that points at it.
#include "assets.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Applies one textual edit at a time to the art sources in memory and checks that the generator's
// builders reject the result. edited() reads a source, replaces the text and splits it into lines
// again; build() passes it to the atlas or font builder by file name. The unedited sources are
// built as well, so a refusal can be put down to the edit. The files on disk are not changed.
struct BadEdit {
    const char *file;
    const char *from;
    const char *to;
    const char *message;
};

// The limits in the messages can be checked by hand: an icon at x 124 that is 8 wide ends at 132,
// past 128, and top 6 with 7 rows needs 13 of a cell's 12.
const BadEdit EDITS[] = {
    {"icons.txt", "icon MINUS 58 21 8 2", "icon MINUS 58 21 7 2", "MINUS: art row 1 is 8 wide, its rectangle is 7 wide"},
    {"icons.txt", "icon MINUS 58 21 8 2", "icon MINUS 58 21 8 3", "MINUS: art has 2 rows, its rectangle is 3 high"},
    {"icons.txt", "icon MINUS 58 21 8 2", "icon MINUS 66 21 8 2", "MINUS overlaps PLUS"},
    {"icons.txt", "icon MINUS 58 21 8 2", "icon MINUS 124 21 8 2", "leaves the 128x128 atlas"},
    {"icons.txt", "icon MINUS 58 21 8 2", "icon PLUS 58 21 8 2", "icon PLUS is given twice"},
    {"icons.txt", "colour p 0xFFF2A2B8 pink\n", "", "'p' is not a paint character"},
    {"icons.txt", "icon MINUS 58 21 8 2\nkkkkkkkk\nkkkkkkkk\n", "icon MINUS 58 21 8 2\nkkkkkkkk\nkkkkkkkk\nicon X 0 0 1 1\n",
     "art row 3 is 14 wide"},
    {"font_bold.txt", "glyph 'A'\n", "glyph 'A'\n..###..\n", "glyph 'A' has 12 rows, every glyph has 11"},
    {"font_bold.txt", "glyph 'I'\n####\n", "glyph 'I'\n#############\n", "row is 13 wide, a cell is 12"},
    {"font_bold.txt", "glyph 'Q'", "glyph 'A'", "glyph 65 is drawn twice"},
    {"font_micro.txt", "glyph '~'", "glyph 127", "glyph 127 is drawn already"},
    {"font_micro.txt", "top 1\n", "top 6\n", "top 6 + rows 7 does not fit a cell 12 high"},
};

SourceText edited(const BadEdit &edit, bool *found) {
    SourceText src;
    std::string path = std::string(ASSET_SOURCE_DIR) + edit.file;
    *found = read_source(path.c_str(), &src) == ASSET_OK;
    std::string text;
    // Joined into one string because an edit may span several lines, as the one that adds icon X
    // does.
    for (const std::string &line : src.lines) text += line + "\n";
    size_t at = text.find(edit.from);
    *found = *found && at != std::string::npos;
    if (*found) text.replace(at, strlen(edit.from), edit.to);
    src.lines.clear();
    // Each line was joined with its newline, so the split finds the last one too.
    for (size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        src.lines.push_back(text.substr(start, end - start));
    return src;
}

i32 build(const BadEdit &edit, const SourceText &src) {
    Sheet sheet;
    std::vector<IconPlacement> icons;
    return std::string(edit.file) == "icons.txt" ? build_atlas(src, &sheet, &icons) : build_font(src, &sheet);
}

TEST(SourceErrors, TheRealSourcesBuild) {
    for (const char *file : {"icons.txt", "font_bold.txt", "font_micro.txt"}) {
        BadEdit none = {file, "", "", ""};
        bool found = false;
        SourceText src = edited(none, &found);
        ASSERT_TRUE(found) << file;
        EXPECT_EQ(build(none, src), ASSET_OK) << file;
    }
}

TEST(SourceErrors, BrokenArtIsRefusedWithItsPlace) {
    for (const BadEdit &edit : EDITS) {
        bool found = false;
        SourceText src = edited(edit, &found);
        // An edit that no longer matches would leave the source intact and test nothing, so it
        // stops the test here.
        ASSERT_TRUE(found) << "the sources no longer contain: " << edit.from;
        ::testing::internal::CaptureStderr();
        i32 result = build(edit, src);
        std::string said = ::testing::internal::GetCapturedStderr();
        // A refusal needs all three: the error code, the message about this edit and the name of
        // the file.
        EXPECT_EQ(result, ASSET_BAD_SOURCE) << edit.to;
        EXPECT_NE(said.find(edit.message), std::string::npos) << "expected \"" << edit.message << "\", got: " << said;
        EXPECT_NE(said.find(edit.file), std::string::npos) << said;
    }
}

}  // namespace
