// What Windows adds to the file operations: times kept to the tenth of a
// microsecond but reported through a record of milliseconds, and DLLs.
#include <windows.h>

#include "files_fixture.h"

static void set_mtime(const std::string &path, i64 seconds, i64 nanoseconds) {
    HANDLE file = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
    // 100-nanosecond units since 1601-01-01.
    u64 ticks = (u64)(seconds + 11644473600ll) * 10000000u + (u64)nanoseconds / 100;
    FILETIME when = {(DWORD)ticks, (DWORD)(ticks >> 32)};
    EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &when));
    CloseHandle(file);
}

// The walk's conversion keeps milliseconds, which become microseconds x 1000.
TEST_F(Files, WalkListsEntriesWithUtcTimes) { check_walk_times(*this, set_mtime, 123000u); }

TEST(Library, LoadsAndFindsSymbols) {
    LoadedLibrary library = platform_load_library(SPAN_LITERAL("kernel32.dll"));
    ASSERT_TRUE(library.loaded);
    EXPECT_NE(platform_library_symbol(library.handle, "GetTickCount"), nullptr);
    EXPECT_EQ(platform_library_symbol(library.handle, "no_such_symbol_here"), nullptr);
    EXPECT_FALSE(platform_load_library(SPAN_LITERAL("/nonexistent/lib.dll")).loaded);
}
