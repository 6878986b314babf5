// The recent-file list: loading, adding with dedupe and the limit, the file
// written back, and the path record.
#include <string>
#include <vector>

#include "install_fixture.h"

// Runs the recent-file list against files in the fixture's install directory. The list tests load
// first, because the list and its limit in g_settings are shared state, then add paths through
// add() and compare the copy made by entries(), in some cases also the text of
// cache/recent_files.txt. Loading and adding follow different rules: a loaded line is kept as
// written, while an added path is trimmed, made absolute and merged with an equal entry. The path
// helpers normalised_path and parse_path_record are checked directly from tables.
class RecentFiles : public InstallFixture {
protected:
    static std::vector<std::string> entries(void) {
        std::vector<std::string> out;
        for (i64 i = 0; i < recent_file_count(); i++) {
            // The string is built from the span's length, and it is a copy, so later additions to
            // the list cannot change a result already taken.
            Span s = recent_file_path(i);
            out.emplace_back(s.pointer, (size_t)s.length);
        }
        return out;
    }
    // The span borrows the bytes of path, which stay alive until the call returns, even when the
    // argument is a temporary string.
    static RecentResult add(const std::string &path) { return add_recent_file(Span{(i64)path.size(), path.data()}); }
};

using Paths = std::vector<std::string>;

TEST_F(RecentFiles, AddingTwiceLeavesOneEntryAtTheFront) {
    load_recent_files();
    // This compares two function addresses, not two counts: the interface must reach the list
    // through this very function.
    EXPECT_EQ(ui_settings.recent_file_count, recent_file_count);
    ASSERT_EQ(add("/img/a.png"), RECENT_OK);
    ASSERT_EQ(add("/img/b.png"), RECENT_OK);
    // Surrounding blanks and line ends are trimmed before the comparison, so this matches the
    // first path and moves it ahead of b.png instead of adding a third entry.
    ASSERT_EQ(add(" \t/img/a.png\r\n"), RECENT_OK);
    EXPECT_EQ(entries(), (Paths{"/img/a.png", "/img/b.png"}));
    EXPECT_EQ(read("cache/recent_files.txt"), "/img/a.png\n/img/b.png\n");
}

TEST_F(RecentFiles, FullListDropsTheOldest) {
    g_settings.max_recent_files = 3;
    write("cache/recent_files.txt", "/c\n/b\n/a\n");
    load_recent_files();
    // The file lists the newest first, so a fourth path over the limit of 3 pushes out /a, the
    // last line.
    ASSERT_EQ(add("/d"), RECENT_OK);
    EXPECT_EQ(entries(), (Paths{"/d", "/c", "/b"}));
    // The reused buffer grows for a longer path.
    std::string long_path = "/" + std::string(300, 'x') + "/photo.png";
    ASSERT_EQ(add(long_path), RECENT_OK);
    EXPECT_EQ(entries(), (Paths{long_path, "/d", "/c"}));
    EXPECT_EQ(read("cache/recent_files.txt"), long_path + "\n/d\n/c\n");
}

TEST_F(RecentFiles, PathsAreKeptAbsoluteWithoutDotSteps) {
    struct Case {
        const char *path, *directory, *kept;
    };
    static const Case cases[] = {
        {"/img/./a.png", "/w", "/img/a.png"},
        {"/img/link/../b.png", "/w", "/img/b.png"},  // by the text: a link is not followed
        {"//img///c.png", "/w", "//img/c.png"},      // a network share keeps its two slashes
        {"/../../d.png", "/w", "/d.png"},
        {"e.png", "/w/pics", "/w/pics/e.png"},
        {"../f.png", "/w/pics", "/w/f.png"},
        {"./g.png", "/", "/g.png"},
        {"C:/x/../y/h.png", "/w", "C:/y/h.png"},
        {"C:/..", "/w", "C:/"},
        {"/img/dir/", "/w", "/img/dir"},
    };
    Arena *arena = frame_arena();
    for (const Case &c : cases) {
        // The directory matters for relative paths alone: "../f.png" in /w/pics becomes
        // /w/pics/../f.png and then /w/f.png. A ".." at the root has nothing to remove and is
        // dropped.
        Span kept = normalised_path(arena, span_from_cstr(c.path), span_from_cstr(c.directory));
        EXPECT_EQ(std::string(kept.pointer, (size_t)kept.length), c.kept) << c.path;
    }
    // Added relative to the working directory, and found again however it is spelled.
    load_recent_files();
    ASSERT_EQ(add("x.png"), RECENT_OK);
    ASSERT_EQ(add("/q/r/../s.png"), RECENT_OK);
    // This spells the previous path differently. Both become /q/s.png, so three additions leave
    // two entries.
    ASSERT_EQ(add("/q/./s.png"), RECENT_OK);
    Span here = platform_working_directory();
    EXPECT_EQ(entries(), (Paths{"/q/s.png", std::string(here.pointer, (size_t)here.length) + "/x.png"}));
}

TEST_F(RecentFiles, LoadingKeepsEveryLineAsWritten) {
    std::string text;
    for (int i = 0; i < 12; i++) text += "/p/" + std::to_string(i) + (i == 3 ? "\r" : "") + "\n";
    text += "\n/last";  // an empty line in the middle, no final line feed
    write("cache/recent_files.txt", text);
    load_recent_files();
    ASSERT_EQ(recent_file_count(), 14);
    EXPECT_EQ(entries()[3], "/p/3\r");
    EXPECT_EQ(entries()[12], "");
    EXPECT_EQ(entries()[13], "/last");
    // Twelve loaded with a limit of ten: the next addition keeps the count by dropping the oldest.
    ASSERT_EQ(add("/new.png"), RECENT_OK);
    EXPECT_EQ(recent_file_count(), 14);
    EXPECT_EQ(entries().front(), "/new.png");
    // Dropping /last from the end exposes the empty entry that stood before it at index 12.
    EXPECT_EQ(entries().back(), "");
}

TEST_F(RecentFiles, BadInputIsRefused) {
    // The explicit length 5 keeps the NUL inside the third line, where a plain literal would stop.
    // That line and the overlong one are dropped singly, and their neighbours survive.
    std::string with_nul = "/ok\n" + std::string(PATH_MAX_BYTES + 10, 'y') + "\n" + std::string("/a\0b\n", 5) + "/ok2\n";
    write("cache/recent_files.txt", with_nul);
    load_recent_files();
    EXPECT_EQ(entries(), (Paths{"/ok", "/ok2"}));

    EXPECT_EQ(add("  \r\n"), RECENT_REFUSED);
    EXPECT_EQ(add("/two\nlines"), RECENT_REFUSED);
    EXPECT_EQ(add(std::string(PATH_MAX_BYTES, 'z')), RECENT_REFUSED);
    EXPECT_EQ(entries(), (Paths{"/ok", "/ok2"}));

    // No more lines than the loader's limit, however long the file.
    std::string many;
    // All lines are equal, and the count still reaches the limit, so loading does not merge
    // duplicates as adding does.
    for (int i = 0; i < RECENT_LOAD_LIMIT + 50; i++) many += "/f\n";
    write("cache/recent_files.txt", many);
    load_recent_files();
    EXPECT_EQ(recent_file_count(), RECENT_LOAD_LIMIT);
}

TEST_F(RecentFiles, NoRoomForEntriesAddsNothing) {
    g_settings.max_recent_files = 0;
    load_recent_files();
    EXPECT_EQ(add("/a.png"), RECENT_REFUSED);
    EXPECT_EQ(recent_file_count(), 0);
}

TEST_F(RecentFiles, WriteReplacesTheFileAtomically) {
    load_recent_files();
    ASSERT_EQ(add("/a.png"), RECENT_OK);
    // A directory where the file should be: the write fails and nothing is lost.
    ASSERT_TRUE(std::filesystem::remove(path("cache/recent_files.txt")));
    ASSERT_TRUE(std::filesystem::create_directory(path("cache/recent_files.txt")));
    // A file cannot be renamed over a directory, which makes the final step of the write fail.
    EXPECT_NE(write_recent_files(), 0);
    EXPECT_EQ(entries(), (Paths{"/a.png"}));
    // No temporary file is left behind in cache/.
    std::string listing;
    for (const auto &entry : std::filesystem::directory_iterator(path("cache")))
        listing += entry.path().filename().string() + "\n";
    // The one name listed is the directory created above; a leftover temporary file would add a
    // second line.
    EXPECT_EQ(listing, "recent_files.txt\n");
}

TEST(PathRecord, Pieces) {
    struct Case {
        const char *path, *directory, *file_name, *base_name, *extension;
    };
    static const Case cases[] = {
        {"C:/x/photo.final.png", "C:/x", "photo.final.png", "photo.final", "png"},
        {"C:/x/README", "C:/x", "README", "README", ""},
        {"/a.b/c", "/a.b", "c", "c", ""},
        {"/x/.hidden", "/x", ".hidden", "", "hidden"},
        {"/x/trailing.", "/x", "trailing.", "trailing", ""},
        {"/x/", "/x", "", "", ""},
        {"photo.png", "", "", "", "png"},
        {"", "", "", "", ""},
    };
    auto text = [](Span s) { return std::string(s.pointer, (size_t)s.length); };
    for (const Case &c : cases) {
        // The extension starts after the last dot of the final component, so the dot in "/a.b/c"
        // does not count and ".hidden" has an empty base name. Without a slash, as in "photo.png",
        // directory, file name and base name stay empty, yet the extension is still found.
        PathRecord r = parse_path_record(span_from_cstr(c.path));
        EXPECT_EQ(text(r.full), c.path);
        EXPECT_EQ(text(r.directory), c.directory) << c.path;
        EXPECT_EQ(text(r.file_name), c.file_name) << c.path;
        EXPECT_EQ(text(r.base_name), c.base_name) << c.path;
        EXPECT_EQ(text(r.extension), c.extension) << c.path;
    }
}
