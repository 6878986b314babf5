// The zoom read-out text: a percentage and the factor as 1*m, 1/d or 1:1.
#pragma once
#include "foundation/memory.h"
#include "foundation/types.h"

// multiplier = zoom rounded to the nearest integer, divisor = 1/zoom rounded.
void zoom_label(StrBuf *text, f32 zoom, i32 multiplier, i32 divisor);

// The same text into a caller's buffer, always NUL-terminated within capacity;
// returns the full length. ZOOM_LABEL_CAPACITY bytes hold any label.
i64 format_zoom_label(char *buffer, i64 capacity, f32 zoom, i32 multiplier, i32 divisor);

enum { ZOOM_LABEL_CAPACITY = 64 };
