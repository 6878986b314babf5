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

// A copy of this program, created suspended: it runs until terminated.
static PROCESS_INFORMATION start_suspended_copy(void) {
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    STARTUPINFOW startup = {};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process = {};
    wchar_t command[] = L"copy --gtest_list_tests";
    EXPECT_TRUE(CreateProcessW(self, command, nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr, nullptr, &startup,
                               &process));
    CloseHandle(process.hThread);
    return process;
}

static void end_process(HANDLE process) {
    TerminateProcess(process, 0);
    WaitForSingleObject(process, INFINITE);
}

TEST_F(Files, StaleTemporaryFilesOfEndedWritersAreRemoved) {
    PROCESS_INFORMATION running = start_suspended_copy(), gone = start_suspended_copy(),
                        held = start_suspended_copy();
    end_process(gone.hProcess);
    CloseHandle(gone.hProcess);  // no process has this id any more
    end_process(held.hProcess);  // ended, but its record lives while a handle is open
    auto temporary = [](DWORD pid, int n) {
        return "previous_canvas.bmp." + std::to_string(pid) + "-" + std::to_string(n) + ".tmp";
    };
    std::string kept[] = {temporary(running.dwProcessId, 0), temporary(GetCurrentProcessId(), 1), "notes.1-2.txt",
                          "x.12-a.tmp", "previous_canvas.bmp"};
    for (const std::string &name : kept) put(name, "kept");
    put(temporary(gone.dwProcessId, 2), "partial");
    put(temporary(held.dwProcessId, 3), "partial");
    platform_remove_stale_temporary_files(span_of(dir));
    EXPECT_EQ(entries(), std::set<std::string>(std::begin(kept), std::end(kept)));
    end_process(running.hProcess);
    CloseHandle(running.hProcess);
    CloseHandle(held.hProcess);
}
