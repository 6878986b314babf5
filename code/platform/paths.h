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

// Whether the program runs installed (PREFIX/bin/ with PREFIX/share/pellimo/)
// rather than from a folder of its own (a build, an unpacked copy).
bool installed_layout(void);

// The read-only files' directory + relative, in the frame arena: the
// executable's directory, or PREFIX/share/pellimo/ when installed.
Span data_path(const char *relative);
// The plug-ins' base the same way: the executable's directory, or PREFIX/lib/pellimo/.
Span library_path(const char *relative);

// Where an installed program keeps the user's files, ending in '/':
// $XDG_STATE_HOME/pellimo/ (recent files, session state), $XDG_CACHE_HOME/pellimo/
// (the kept canvas) and $XDG_CONFIG_HOME/pellimo/ (the user's settings), with the
// usual defaults under $HOME. {0, null} when not installed (a folder of its own
// keeps them beside the executable) or when there is no home to put them in.
enum UserFolder { USER_STATE, USER_CACHE, USER_CONFIG };
Span user_folder(UserFolder which);

// Creates path and every missing directory above it; 0 when path is a directory.
i32 make_directories(Span path);

struct FileBuffer;
// The whole file at path; empty when it is missing or holds more than limit
// bytes (said on standard output).
FileBuffer read_limited_file(Span path, i64 limit);

// The whole file at data_path(relative); empty when it is missing or holds
// more than limit bytes (said on standard output: a file the user edits has
// grown past what Pellimo reads).
FileBuffer read_data_file(const char *relative, i64 limit);
