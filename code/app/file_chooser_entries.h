// What the program's own file chooser shows and completes: a folder's
// entries (".." below the root, its sub-folders, then the pictures of the
// offered extensions, each group by name regardless of case, hidden names
// left out),
// the completion of a typed path and the folders of the recent files. Paths
// are plain bytes here: nothing is ever handed to a shell.
#pragma once
#include "foundation/memory.h"

struct ChooserEntry {
    i64 offset, length;  // the name's bytes in the listing's names
    bool folder;
};

struct ChooserListing {
    StrBuf folder;    // absolute, ending in '/'
    StrBuf names;     // the entries' names, NUL after each
    DynArray entries; // ChooserEntry, in the order shown
};

void chooser_listing_free(ChooserListing *listing);
// Lists folder (absolute; a trailing '/' is added) with the files whose
// extension, in any case or spelling, is in extensions (NUL after each, an
// empty one at the end; null offers every file). A folder that cannot be
// read lists nothing. False when out of memory.
bool chooser_list_folder(ChooserListing *listing, Span folder, const char *extensions);
Span chooser_entry_name(const ChooserListing *listing, i64 index);
bool chooser_entry_is_folder(const ChooserListing *listing, i64 index);
i64 chooser_entry_count(const ChooserListing *listing);

// The typed text as an absolute path without "." and ".." steps, relative
// ones taken from folder; a trailing '/' is kept. In the arena.
Span chooser_absolute_path(Arena *arena, Span typed, Span folder);
// Whether path names an existing folder.
bool chooser_is_folder(Span path);
// Tab: the typed path's last step completed as far as the entries of its
// folder starting with it agree, and a '/' after a single folder; made
// absolute, and otherwise unchanged, when nothing starts with it. In the arena.
Span chooser_complete(Arena *arena, Span typed, Span folder);

// The folders of the recent files, most recent first, each once; at most
// limit of them. Each span in the arena.
i64 chooser_recent_folders(Arena *arena, Span *folders, i64 limit);
