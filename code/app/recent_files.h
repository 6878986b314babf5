// The recent-file list shown in the main menu, most recent first, kept in
// cache/recent_files.txt as one full path per line.
#pragma once
#include "app/path_record.h"
#include "foundation/memory.h"

// The path record's spans point into buffer, which the entry owns.
struct RecentEntry {
    PathRecord path;
    StrBuf buffer;
};

// RecentEntry values; created by load_recent_files.
extern DynArray g_recent_files;

// Limits on what is read from the file: anything past them is not a list the
// program wrote.
enum : i64 { RECENT_FILE_LIMIT = 1 << 20, RECENT_LOAD_LIMIT = 1000 };

enum RecentResult : i32 { RECENT_OK = 0, RECENT_NO_MEMORY = 1, RECENT_REFUSED = 2 };

// Creates the list and reads the file; a missing or refused file leaves it empty.
void load_recent_files(void);
// Replaces the list by the lines of text; for the loader and its tests.
void recent_files_load_text(Span text);
// The path as the list keeps it: made absolute against directory, with "."
// and ".." steps and doubled '/' taken out by the text alone, so a symbolic
// link stays as the user named it ("/a/link/../b" is "/a/b"). A root is
// "/", "//" (a network share) or a drive "C:/". In the arena; {0, null} when
// the arena refuses.
Span normalised_path(Arena *arena, Span path, Span directory);
// Trims the path, normalises it against the working directory, moves it to the front (reusing the oldest entry once the
// list is at max_recent_files) and writes the file. Empty paths, paths with a
// line feed or NUL and paths longer than the system allows are refused.
RecentResult add_recent_file(Span path);
// Replaces cache/recent_files.txt; the platform writer's result.
i32 write_recent_files(void);

i64 recent_file_count(void);
Span recent_file_path(i64 index);  // empty outside the list
