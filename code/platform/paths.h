// Paths inside Pellimo: UTF-8, '/'-separated, relative to the executable's directory.
#pragma once
#include "../foundation/memory.h"

// Concatenates parts (ended by an entry with a null pointer) into one NUL-terminated
// block of the arena; {0, null} when the arena refuses.
Span join_path(Arena *arena, const Span *parts);

// The executable's directory, ending in exactly one '/', and its own file name;
// both computed once and kept.
Span executable_directory(void);
Span executable_file_name(void);

// The directory part of a path, ending in exactly one '/' (a run of slashes
// before the name counts as one; "./" when there is no '/'), and the part after
// the last '/'. Both point into path, apart from the literal "./".
Span directory_of_path(Span path);
Span file_name_of_path(Span path);

// executable_directory() + relative, in the frame arena.
Span data_path(const char *relative);

struct FileBuffer;
// The whole file at data_path(relative); empty when it is missing or holds
// more than limit bytes (said on standard output: a file the user edits has
// grown past what Pellimo reads).
FileBuffer read_data_file(const char *relative, i64 limit);
