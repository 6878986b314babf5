// What POSIX systems add to the file operations: special files, permissions
// kept across a replace, microsecond times in the walk, shared libraries.
#include <fcntl.h>
#include <sys/stat.h>
#include <time.h>

#include "files_fixture.h"

TEST_F(Files, SpecialFilesReadAsMissing) {
    mkfifo((dir + "fifo").c_str(), 0600);
    FileBuffer buffer = platform_read_file(span_of(dir + "fifo"));
    EXPECT_EQ(buffer.data, nullptr);
    EXPECT_FALSE(platform_file_exists(span_of(dir + "fifo")));
}

TEST_F(Files, ReplaceKeepsThePermissions) {
    std::string path = put("target", std::string(100, 'o'));
    chmod(path.c_str(), 0640);
    EXPECT_EQ(platform_write_file(span_of(path), 10, "0123456789", true), 0);
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
}

static void set_mtime(const std::string &path, i64 seconds, i64 nanoseconds) {
    timespec times[2] = {{(time_t)seconds, (long)nanoseconds}, {(time_t)seconds, (long)nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

// Times are kept to the nanosecond; the walk reports microseconds.
TEST_F(Files, WalkListsEntriesWithUtcTimes) { check_walk_times(*this, set_mtime, 123456u); }

TEST(Library, LoadsAndFindsSymbols) {
    LoadedLibrary library = platform_load_library(SPAN_LITERAL("libm.so.6"));
    ASSERT_TRUE(library.loaded);
    EXPECT_NE(platform_library_symbol(library.handle, "cos"), nullptr);
    EXPECT_EQ(platform_library_symbol(library.handle, "no_such_symbol_here"), nullptr);
    EXPECT_FALSE(platform_load_library(SPAN_LITERAL("/nonexistent/lib.so")).loaded);
}
