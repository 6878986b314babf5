// The names of the system exceptions that end a process, for the one line a
// crash leaves behind. The codes are Windows' status values; the table itself
// is plain data, so every system builds and tests it.
#pragma once
#include "../foundation/types.h"

// "NAME -> what happened." for the codes of the table; "UNKNOWN" for any other.
Span exception_description(u32 code);
// Whether an exception with this code is an error the program did not mean:
// the table's codes and every other error status from the system. The
// program's own throws and the system's notices pass by unseen.
bool exception_is_fault(u32 code);
