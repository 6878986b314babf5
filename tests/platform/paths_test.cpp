// Joined paths and the executable's directory.
#include <gtest/gtest.h>
#include <string>
#include "platform/paths.h"
#include "platform/platform.h"

static std::string text(Span s) { return std::string(s.pointer, (size_t)s.length); }

TEST(JoinPath, ConcatenatesIntoTheArena) {
    Arena arena;
    ASSERT_TRUE(arena_create(&arena, 1 << 16, 1 << 12));
    const char tail[] = "config/ui.txtGARBAGE";
    // A null pointer ends the list, not a zero length: the empty literal in the middle is passed
    // over and joining goes on. The tail counts 13 bytes, "config/ui.txt", so the result is 7 + 13
    // = 20 long.
    Span parts[] = {SPAN_LITERAL("/opt/p/"), SPAN_LITERAL(""), Span{13, tail}, Span{0, nullptr}};
    Span joined = join_path(&arena, parts);
    EXPECT_EQ(text(joined), "/opt/p/config/ui.txt");
    EXPECT_EQ(joined.pointer[joined.length], 0);
    EXPECT_GE((const u8 *)joined.pointer, arena.base);

    Span none[] = {Span{0, nullptr}};
    // Joining nothing gives an empty string with a valid pointer and its NUL; only a join that
    // does not fit gives a null pointer, so callers can tell the two apart.
    Span empty = join_path(&arena, none);
    ASSERT_NE(empty.pointer, nullptr);
    EXPECT_EQ(empty.length, 0);
    EXPECT_EQ(empty.pointer[0], 0);

    std::string big(70000, 'a');  // more than the arena holds
    Span huge[] = {Span{(i64)big.size(), big.data()}, Span{0, nullptr}};
    Span refused = join_path(&arena, huge);
    EXPECT_EQ(refused.length, 0);
    EXPECT_EQ(refused.pointer, nullptr);
}

TEST(ExecutablePath, DirectoryEndsInOneSlash) {
    struct Case { const char *path, *directory, *name; };
    // Repeated slashes at the split shrink to one. A path without any slash gets "./", so
    // directory plus name still names the same file.
    const Case cases[] = {
        {"/usr/bin/pellimo", "/usr/bin/", "pellimo"},
        {"/usr/bin//pellimo", "/usr/bin/", "pellimo"},
        {"/usr/bin///", "/usr/bin/", ""},
        {"/pellimo", "/", "pellimo"},
        {"//pellimo", "/", "pellimo"},
        {"pellimo", "./", "pellimo"},
        {"", "./", ""},
    };
    for (const Case &c : cases) {
        Span path = span_from_cstr(c.path);
        EXPECT_EQ(text(directory_of_path(path)), c.directory) << c.path;
        EXPECT_EQ(text(file_name_of_path(path)), c.name) << c.path;
    }
}

TEST(ExecutablePath, DataPathsSitBesideTheExecutable) {
    std::string directory = text(executable_directory());
    ASSERT_FALSE(directory.empty());
    EXPECT_EQ(directory.back(), '/');
    // Looks at the last two characters for a doubled slash. The minimum covers a directory of "/"
    // alone, where size - 2 would wrap round.
    EXPECT_NE(directory.substr(directory.size() - std::min<size_t>(2, directory.size())), "//");
    std::string full = text(platform_executable_path());
    // The full path must end in the reported file name, compared over exactly that name's length.
    EXPECT_EQ(full.substr(full.size() - (size_t)executable_file_name().length), text(executable_file_name()));
    EXPECT_EQ(text(data_path("config/settings.txt")), directory + "config/settings.txt");
}
