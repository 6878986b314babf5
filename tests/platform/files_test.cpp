// Whole-file operations and the directory walk on a scratch directory, as
// every system does them; files_<system>_test.cpp has what differs.
#include "files_fixture.h"

TEST_F(Files, ReadPadsWithZeros) {
    std::string empty = put("empty", "");
    FileBuffer buffer = platform_read_file(span_of(empty));
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 0);
    // 32 zero bytes must lie on both sides of the data, even for an empty file. The allocation
    // therefore starts before data, and only file_buffer_free may release it.
    for (int i = -32; i < 32; i++) EXPECT_EQ(buffer.data[i], 0) << i;
    file_buffer_free(&buffer);
    EXPECT_EQ(buffer.data, nullptr);

    // The path span need not end in a NUL: only its length counts.
    std::string five = put("five", "hello") + "GARBAGE";
    // Dropping the 7 bytes of "GARBAGE" leaves the path of the real file; code that read on to the
    // NUL would look for "fiveGARBAGE" and find nothing.
    buffer = platform_read_file(Span{(i64)five.size() - 7, five.data()});
    ASSERT_NE(buffer.data, nullptr);
    EXPECT_EQ(buffer.size, 5);
    EXPECT_EQ(std::string((const char *)buffer.data, 5), "hello");
    for (int i = 5; i < 5 + 32; i++) EXPECT_EQ(buffer.data[i], 0) << i;
    file_buffer_free(&buffer);
}

TEST_F(Files, UnreadablePathsReadAsMissing) {
    std::string too_long = dir + std::string(PATH_MAX_BYTES, 'a');
    // The part before the NUL names an existing file, so a path silently cut there would be read
    // with success. The check of "real" further down proves that the file was there.
    std::string with_nul = put("real", "x") + std::string(1, '\0') + "more";
    const std::string paths[] = {dir + "missing", dir, too_long, with_nul, ""};
    for (const std::string &path : paths) {
        FileBuffer buffer = platform_read_file(span_of(path));
        EXPECT_EQ(buffer.size, 0) << path.size();
        EXPECT_EQ(buffer.data, nullptr) << path.size();
        EXPECT_FALSE(platform_file_exists(span_of(path))) << path.size();
    }
    // Nothing could be written to any of these targets, and the result is 1; a write that breaks
    // off part-way gives 3, as in FailedReplaceKeepsTheOldFile.
    EXPECT_EQ(platform_write_file(span_of(too_long), 1, "x", true), 1);
    EXPECT_EQ(platform_write_file(span_of(too_long), 1, "x", false), 1);
    EXPECT_EQ(platform_write_file(span_of(dir + "no/such/dir"), 1, "x", false), 1);
    EXPECT_EQ(platform_write_file(span_of(dir + "no/such/dir"), 1, "x", true), 1);
    EXPECT_EQ(platform_write_file(span_of(dir), 1, "x", true), 1);
    EXPECT_TRUE(platform_file_exists(span_of(dir + "real")));

    // Too large to read: refused from its size alone (the file is sparse).
    std::string huge = put("huge", "");
    std::filesystem::resize_file(huge, (std::uintmax_t)FILE_MAX_BYTES + 1);
    EXPECT_EQ(platform_read_file(span_of(huge)).data, nullptr);
    // The file exists but holds just "x", so it is the loading that must fail, not the search for
    // the file.
    EXPECT_FALSE(platform_load_library(span_of(dir + "real")).loaded);
}

TEST_F(Files, WriteWithoutReplaceOverwritesTheHead) {
    std::string path = put("hundred", std::string(100, 'o'));
    EXPECT_EQ(platform_write_file(span_of(path), 10, "0123456789", false), 0);
    // Without replace the file is not truncated: 10 bytes written over 100 leave the last 90 as
    // they were.
    EXPECT_EQ(get(path), "0123456789" + std::string(90, 'o'));

    std::string fresh = dir + "fresh";
    EXPECT_EQ(platform_write_file(span_of(fresh), 3, "abc", false), 0);
    EXPECT_EQ(get(fresh), "abc");
}

TEST_F(Files, ReplaceSwapsTheWholeFile) {
    std::string path = put("target", std::string(100, 'o'));
    EXPECT_EQ(platform_write_file(span_of(path), 10, "0123456789", true), 0);
    EXPECT_EQ(get(path), "0123456789");
    // A null pointer is accepted with size 0 and still creates the file. The listing below then
    // shows that neither replace left a temporary file.
    EXPECT_EQ(platform_write_file(span_of(dir + "new"), 0, nullptr, true), 0);
    EXPECT_EQ(entries(), (std::set<std::string>{"target", "new"}));
}

TEST_F(Files, FailedReplaceKeepsTheOldFile) {
    std::string path = put("target", "old contents");
    // The write itself fails part-way, as on a full disc.
    std::string big(64, 'n');
    i32 result;
    {
        // Only 16 of the 64 bytes may be written. The inner block ends the limit before the checks
        // run.
        HeadlessFileSizeLimit limit(16);
        result = platform_write_file(span_of(path), (u32)big.size(), big.data(), true);
    }
    EXPECT_EQ(result, 3);
    EXPECT_EQ(get(path), "old contents");
    // The half-written replacement must be gone too, not only the old contents kept.
    EXPECT_EQ(entries(), (std::set<std::string>{"target"}));
}



TEST_F(Files, Delete) {
    std::string path = put("doomed", "x");
    platform_delete_file(span_of(path));
    EXPECT_FALSE(platform_file_exists(span_of(path)));
    platform_delete_file(span_of(path));  // already gone: ignored
}

TEST_F(Files, WalkStopsWhenAskedAndSkipsMissingDirectories) {
    put("one", "1");
    put("two", "2");
    int calls = 0;
    auto count_once = [](void *user, Span, Span, i64, const DirDateTime *, bool) {
        ++*(int *)user;
        return false;
    };
    // The path is given without its final slash here; check_walk_times gives it with extra ones,
    // and both must work.
    platform_walk_directory(span_of(dir.substr(0, dir.size() - 1)), count_once, &calls);
    // Two files are there, but the callback returned false on the first, so the second is never
    // offered.
    EXPECT_EQ(calls, 1);
    calls = 0;
    platform_walk_directory(span_of(dir + "missing"), count_once, &calls);
    // A path that names a file instead of a folder is skipped just as a missing one is.
    platform_walk_directory(span_of(dir + "one"), count_once, &calls);
    EXPECT_EQ(calls, 0);
}
