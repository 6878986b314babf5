// The selection read-out text: its position and its size, named, so four
// bare numbers are not left to guess.
#pragma once
#include "foundation/types.h"

// Into a caller's buffer, always NUL-terminated within capacity; returns the
// full length.
i64 format_selection_label(char *buffer, i64 capacity, i64 x, i64 y, i64 w, i64 h);
