// What POSIX systems add to the file operations: special files, permissions
// kept across a replace, links followed by a replace, stale temporary files,
// microsecond times in the walk, shared libraries.
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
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

TEST_F(Files, ReplaceThroughALinkReplacesItsTargetAndKeepsTheLink) {
    std::string target = put("real.png", "old");
    chmod(target.c_str(), 0604);
    ASSERT_EQ(mkdir((dir + "sub").c_str(), 0777), 0);
    ASSERT_EQ(symlink("../real.png", (dir + "sub/link.png").c_str()), 0);  // relative to its folder
    ASSERT_EQ(symlink((dir + "sub/link.png").c_str(), (dir + "chain.png").c_str()), 0);
    ASSERT_EQ(symlink("nowhere.png", (dir + "dangling.png").c_str()), 0);
    ASSERT_EQ(symlink("loop.png", (dir + "loop.png").c_str()), 0);
    EXPECT_EQ(platform_write_file(span_of(dir + "chain.png"), 3, "new", true), 0);
    EXPECT_EQ(get(target), "new");
    struct stat info;
    ASSERT_EQ(lstat((dir + "chain.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    ASSERT_EQ(lstat(target.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0604u);
    // A link to nothing yet creates what it names.
    EXPECT_EQ(platform_write_file(span_of(dir + "dangling.png"), 1, "x", true), 0);
    EXPECT_EQ(get(dir + "nowhere.png"), "x");
    EXPECT_EQ(platform_write_file(span_of(dir + "loop.png"), 1, "x", true), 1);
    EXPECT_EQ(entries(), (std::set<std::string>{"real.png", "sub", "chain.png", "dangling.png", "nowhere.png",
                                                "loop.png"}));
}

TEST_F(Files, StaleTemporaryFilesOfEndedWritersAreRemoved) {
    // The process id of a child that has ended names no running process.
    pid_t ended = fork();
    if (ended == 0) _exit(0);
    ASSERT_GT(ended, 0);
    waitpid(ended, nullptr, 0);
    std::string dead = "previous_canvas.bmp." + std::to_string(ended) + "-2.tmp";
    std::string alive = "previous_canvas.bmp." + std::to_string(getpid()) + "-0.tmp";
    put(dead, "partial");
    put(alive, "being written");
    put("notes.1-2.txt", "");
    put("x.12-a.tmp", "");
    put("previous_canvas.bmp", "kept");
    platform_remove_stale_temporary_files(span_of(dir));
    EXPECT_EQ(entries(), (std::set<std::string>{alive, "notes.1-2.txt", "x.12-a.tmp", "previous_canvas.bmp"}));
}

// The reason a failure is given: a full disk (/dev/full, written in place so
// nothing is put beside it), a missing folder, a folder read as a file, and a
// success clearing the last one.
TEST_F(Files, FailuresKeepTheSystemsReason) {
    EXPECT_EQ(platform_write_file(SPAN_LITERAL("/dev/full"), 4, "full", false), 3);
    EXPECT_EQ(platform_last_file_error(), FILE_ERROR_NO_SPACE);
    EXPECT_NE(platform_write_file(span_of(dir + "no folder/a.png"), 4, "data", true), 0);
    EXPECT_EQ(platform_last_file_error(), FILE_ERROR_NOT_FOUND);
    EXPECT_EQ(platform_read_file(span_of(dir + "gone")).data, nullptr);
    EXPECT_EQ(platform_last_file_error(), FILE_ERROR_NOT_FOUND);
    EXPECT_FALSE(platform_file_exists(span_of(dir)));
    EXPECT_EQ(platform_last_file_error(), FILE_ERROR_OTHER);
    EXPECT_EQ(platform_write_file(span_of(dir + "fine"), 4, "data", true), 0);
    EXPECT_EQ(platform_last_file_error(), FILE_ERROR_NONE);
}
