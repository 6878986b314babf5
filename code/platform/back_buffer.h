// The window's back buffer: allocation, resizing that keeps the old picture
// anchored top-left, and release. System-independent; every platform uses it.
#pragma once
#include "platform.h"

// Window sides are bounded well inside what 64-bit size arithmetic needs, so an
// absurd size from the window system is refused before anything is allocated.
enum { BACK_BUFFER_MAX_SIDE = 65535 };

// Smallest power of two not below width * height * 4; 0 for sizes outside
// 1..BACK_BUFFER_MAX_SIDE on either side.
i64 back_buffer_capacity_for(i64 width, i64 height);

// A fresh buffer of the client size; false (buffer zeroed) when the size is
// refused or the memory is not there.
bool back_buffer_allocate(BackBuffer *buffer, i64 width, i64 height);

// Grows the storage when needed, then moves the rows that both sizes share to the
// new stride. False leaves the buffer exactly as it was.
bool back_buffer_resize(BackBuffer *buffer, i64 width, i64 height);

void back_buffer_free(BackBuffer *buffer);

// Moves the first rows rows from stride old_width to stride new_width inside one
// block that is large enough for both layouts.
void back_buffer_move_rows(u32 *pixels, i64 old_width, i64 new_width, i64 rows);
