// A path taken apart once, so the title, the recent-file menu and the save
// commands can use its pieces without scanning it again.
#pragma once
#include "foundation/types.h"

// Five spans into one path. The directory has no trailing '/'; the base name is
// the file name without its last dot and extension.
struct PathRecord {
    Span full;
    Span directory;
    Span file_name;
    Span base_name;
    Span extension;
};

// A path without any '/' keeps only its extension: directory, file name and base
// name stay empty.
PathRecord parse_path_record(Span path);
