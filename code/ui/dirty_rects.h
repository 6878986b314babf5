// The dirty-rectangle list: every change of what is shown appends a rectangle,
// and the repaint of each main-loop turn clips, merges and redraws them.
#pragma once
#include "foundation/memory.h"

DynArray *dirty_list(void);  // created on first use with capacity 32
void mark_rect_dirty(i64 x, i64 y, i64 w, i64 h);
void reset_dirty_to_full(i64 client_width, i64 client_height);

void clip_dirty_rects(DynArray *list, i64 client_width, i64 client_height);
void merge_dirty_rects(DynArray *list);
