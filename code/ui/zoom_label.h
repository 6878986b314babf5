// The zoom read-out text: a percentage, or the fraction 1/d below one percent.
#pragma once
#include "foundation/memory.h"
#include "foundation/types.h"

// divisor = 1/zoom rounded, shown for the smallest factors.
void zoom_label(StrBuf *text, f32 zoom, i32 divisor);

// The same text into a caller's buffer, always NUL-terminated within capacity;
// returns the full length. ZOOM_LABEL_CAPACITY bytes hold any label.
i64 format_zoom_label(char *buffer, i64 capacity, f32 zoom, i32 divisor);

enum { ZOOM_LABEL_CAPACITY = 64 };
