// Whole-file operations and the directory walk on a scratch directory.
#include <gtest/gtest.h>
#include <csignal>
#include <fcntl.h>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include "platform/platform.h"

static Span span_of(const std::string &s) { return Span{(i64)s.size(), s.data()}; }

struct Files : testing::Test {
    std::string dir;
    void SetUp() override {
        char name[] = "/tmp/pellimo-files-XXXXXX";
        ASSERT_NE(mkdtemp(name), nullptr);
        dir = std::string(name) + "/";
    }
    void TearDown() override { std::filesystem::remove_all(dir); }

    std::string put(const std::string &name, const std::string &contents) {
        std::ofstream(dir + name, std::ios::binary) << contents;
        return dir + name;
    }
    static std::string get(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        for (auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename());
        return names;
    }
};

TEST_F(Files, ReadPadsWithZeros) {
    std::string empty = put("empty", "");
    FileBuffer buffer = platform_read_file(span_of(empty));
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0);
    for (int i = -32; i < 32; i++) EXPECT_EQ(buffer.data[i], 0) << i;
    file_buffer_free(&buffer);
    EXPECT_EQ(buffer.data, nullptr);

    // The path span need not end in a NUL: only its length counts.
    std::string five = put("five", "hello") + "GARBAGE";
    buffer = platform_read_file(Span{(i64)five.size() - 7, five.data()});
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 5);
    EXPECT_EQ(std::string((const char *)buffer.data, 5), "hello");
    for (int i = 5; i < 5 + 32; i++) EXPECT_EQ(buffer.data[i], 0) << i;
    file_buffer_free(&buffer);
}

TEST_F(Files, UnreadablePathsReadAsMissing) {
    std::string too_long = dir + std::string(PATH_MAX_BYTES, 'a');
    std::string with_nul = put("real", "x") + std::string(1, '\0') + "more";
    mkfifo((dir + "fifo").c_str(), 0600);
    const std::string paths[] = {dir + "missing", dir, dir + "fifo", too_long, with_nul, ""};
    for (const std::string &path : paths) {
        FileBuffer buffer = platform_read_file(span_of(path));
        EXPECT_EQ(buffer.size, 0) << path.size();
        EXPECT_EQ(buffer.data, nullptr) << path.size();
        EXPECT_FALSE(platform_file_exists(span_of(path))) << path.size();
    }
    EXPECT_EQ(platform_write_file(span_of(too_long), 1, "x", true), 1);
    EXPECT_EQ(platform_write_file(span_of(too_long), 1, "x", false), 1);
    EXPECT_EQ(platform_write_file(span_of(dir + "no/such/dir"), 1, "x", false), 1);
    EXPECT_EQ(platform_write_file(span_of(dir + "no/such/dir"), 1, "x", true), 1);
    EXPECT_EQ(platform_write_file(span_of(dir), 1, "x", true), 1);
    EXPECT_TRUE(platform_file_exists(span_of(dir + "real")));

    // Too large to read: refused from its size alone (the file is sparse).
    std::string huge = put("huge", "");
    ASSERT_EQ(truncate(huge.c_str(), (off_t)FILE_MAX_BYTES + 1), 0);
    EXPECT_EQ(platform_read_file(span_of(huge)).data, nullptr);
    EXPECT_FALSE(platform_load_library(span_of(dir + "real")).loaded);
}

TEST_F(Files, WriteWithoutReplaceOverwritesTheHead) {
    std::string path = put("hundred", std::string(100, 'o'));
    EXPECT_EQ(platform_write_file(span_of(path), 10, "0123456789", false), 0);
    EXPECT_EQ(get(path), "0123456789" + std::string(90, 'o'));

    std::string fresh = dir + "fresh";
    EXPECT_EQ(platform_write_file(span_of(fresh), 3, "abc", false), 0);
    EXPECT_EQ(get(fresh), "abc");
}

TEST_F(Files, ReplaceSwapsTheWholeFile) {
    std::string path = put("target", std::string(100, 'o'));
    chmod(path.c_str(), 0640);
    EXPECT_EQ(platform_write_file(span_of(path), 10, "0123456789", true), 0);
    EXPECT_EQ(get(path), "0123456789");
    struct stat info;
    ASSERT_EQ(stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0640u);
    EXPECT_EQ(platform_write_file(span_of(dir + "new"), 0, nullptr, true), 0);
    EXPECT_EQ(entries(), (std::set<std::string>{"target", "new"}));
}

TEST_F(Files, FailedReplaceKeepsTheOldFile) {
    std::string path = put("target", "old contents");
    // A file-size limit makes the write itself fail, whatever our privileges.
    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 16;
    auto previous = signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &small);
    std::string big(64, 'n');
    i32 result = platform_write_file(span_of(path), (u32)big.size(), big.data(), true);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, previous);
    EXPECT_EQ(result, 3);
    EXPECT_EQ(get(path), "old contents");
    EXPECT_EQ(entries(), (std::set<std::string>{"target"}));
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

TEST_F(Files, Delete) {
    std::string path = put("doomed", "x");
    platform_delete_file(span_of(path));
    EXPECT_FALSE(platform_file_exists(span_of(path)));
    platform_delete_file(span_of(path));  // already gone: ignored
}

struct Seen {
    std::string directory, name;
    i64 size;
    DirDateTime modified;
    bool is_directory;
};

static bool record_entry(void *user, Span directory, Span name, i64 size, const DirDateTime *modified,
                         bool is_directory) {
    auto *seen = (std::vector<Seen> *)user;
    seen->push_back({std::string(directory.pointer, (size_t)directory.length),
                     std::string(name.pointer, (size_t)name.length), size, *modified, is_directory});
    return true;
}

static void set_mtime(const std::string &path, time_t seconds, long nanoseconds) {
    timespec times[2] = {{seconds, nanoseconds}, {seconds, nanoseconds}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST_F(Files, WalkListsEntriesWithUtcTimes) {
    set_mtime(put("a.so", "abc"), 1709214330, 123456789);  // Thursday 2024-02-29 13:45:30.123456 UTC
    mkdir((dir + "x").c_str(), 0700);
    set_mtime(dir + "x", 1672531200, 0);  // Sunday 2023-01-01 00:00:00 UTC

    std::vector<Seen> seen;
    platform_walk_directory(span_of(dir + "//"), record_entry, &seen);
    ASSERT_EQ(seen.size(), 2u);
    if (seen[0].name != "a.so") std::swap(seen[0], seen[1]);
    for (const Seen &s : seen) EXPECT_EQ(s.directory, dir);

    const Seen &file = seen[0], &sub = seen[1];
    EXPECT_EQ(file.name, "a.so");
    EXPECT_FALSE(file.is_directory);
    EXPECT_EQ(file.size, 3);
    const DirDateTime &t = file.modified;
    EXPECT_EQ(t.weekday, 4);
    EXPECT_EQ(t.year, 2024);
    EXPECT_EQ(t.month, 2);
    EXPECT_EQ(t.day, 29);
    EXPECT_EQ(t.hour, 13);
    EXPECT_EQ(t.minute, 45);
    EXPECT_EQ(t.second, 30);
    EXPECT_EQ(t.microseconds, 123456u);
    EXPECT_EQ(t.zero0 | t.zero1 | t.zero2, 0);

    EXPECT_EQ(sub.name, "x");
    EXPECT_TRUE(sub.is_directory);
    EXPECT_EQ(sub.size, 0);
    EXPECT_EQ(sub.modified.weekday, 7);
    EXPECT_EQ(sub.modified.year, 2023);
}

TEST_F(Files, WalkStopsWhenAskedAndSkipsMissingDirectories) {
    put("one", "1");
    put("two", "2");
    int calls = 0;
    auto count_once = [](void *user, Span, Span, i64, const DirDateTime *, bool) {
        ++*(int *)user;
        return false;
    };
    platform_walk_directory(span_of(dir.substr(0, dir.size() - 1)), count_once, &calls);
    EXPECT_EQ(calls, 1);
    calls = 0;
    platform_walk_directory(span_of(dir + "missing"), count_once, &calls);
    platform_walk_directory(span_of(dir + "one"), count_once, &calls);
    EXPECT_EQ(calls, 0);
}

TEST(Library, LoadsAndFindsSymbols) {
    LoadedLibrary library = platform_load_library(SPAN_LITERAL("libm.so.6"));
    ASSERT_TRUE(library.loaded);
    EXPECT_NE(platform_library_symbol(library.handle, "cos"), nullptr);
    EXPECT_EQ(platform_library_symbol(library.handle, "no_such_symbol_here"), nullptr);
    EXPECT_FALSE(platform_load_library(SPAN_LITERAL("/nonexistent/lib.so")).loaded);
}
