// The scratch directory of the file tests and what the directory walk reported.
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform_headless/headless.h"

static inline Span span_of(const std::string &s) { return Span{(i64)s.size(), s.data()}; }

// Gives each test a scratch directory that is removed with its contents afterwards. put takes a
// name inside it and returns the full path; get wants such a full path.
struct Files : testing::Test {
    std::string dir;
    void SetUp() override {
        dir = headless_temp_directory("pellimo-files");
        ASSERT_FALSE(dir.empty());
        dir += "/";
    }
    void TearDown() override { headless_remove_tree(dir); }

    std::string put(const std::string &name, const std::string &contents) {
        // The temporary stream is destroyed at the end of this statement, so the file is flushed
        // and closed before its path is returned. Binary mode keeps Windows from changing line
        // ends.
        std::ofstream(dir + name, std::ios::binary) << contents;
        return dir + name;
    }
    static std::string get(const std::string &path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::set<std::string> entries() const {
        std::set<std::string> names;
        // Bare names of the top level only; comparing the whole set also exposes a temporary file
        // left behind.
        for (auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }
};

struct Seen {
    std::string directory, name;
    i64 size;
    DirDateTime modified;
    bool is_directory;
};

// Walk callback whose user pointer must be a std::vector<Seen>. It copies the names and the time,
// so the records do not depend on how long the walk keeps its own. Returning true asks for the
// next entry.
static inline bool record_entry(void *user, Span directory, Span name, i64 size, const DirDateTime *modified,
                         bool is_directory) {
    auto *seen = (std::vector<Seen> *)user;
    seen->push_back({std::string(directory.pointer, (size_t)directory.length),
                     std::string(name.pointer, (size_t)name.length), size, *modified, is_directory});
    return true;
}

// A walk over a file written at Thursday 2024-02-29 13:45:30.123456789 UTC and
// a folder at Sunday 2023-01-01 00:00:00 UTC, their times set by set_mtime
// (seconds, nanoseconds); the system keeps what gives microseconds.
inline void check_walk_times(Files &f, void (*set_mtime)(const std::string &, i64, i64), u32 microseconds) {
    const std::string &dir = f.dir;
    set_mtime(f.put("a.so", "abc"), 1709214330, 123456789);
    std::filesystem::create_directory(dir + "x");
    // Set after the folder is created, and nothing is put into it later, since a new entry would
    // move its time again.
    set_mtime(dir + "x", 1672531200, 0);

    std::vector<Seen> seen;
    // dir already ends in a slash, so the walk gets three; each entry must still report the
    // directory with just one.
    platform_walk_directory(span_of(dir + "//"), record_entry, &seen);
    // Exactly two also means that "." and ".." are not reported.
    ASSERT_EQ(seen.size(), 2u);
    // A directory is listed in no promised order, so the file is moved to the front.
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
    EXPECT_EQ(t.microseconds, microseconds);
    EXPECT_EQ(t.zero0 | t.zero1 | t.zero2, 0);

    EXPECT_EQ(sub.name, "x");
    EXPECT_TRUE(sub.is_directory);
    EXPECT_EQ(sub.size, 0);
    // Weekdays run from Monday as 1, so Sunday is 7 and not 0.
    EXPECT_EQ(sub.modified.weekday, 7);
    EXPECT_EQ(sub.modified.year, 2023);
}
