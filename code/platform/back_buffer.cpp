// Back-buffer storage. Capacities are powers of two so that most interactive
// resizes reuse the block; the move keeps what was drawn in place until the
// repaint that follows a resize covers it.
#include "back_buffer.h"

#include <string.h>

i64 back_buffer_capacity_for(i64 width, i64 height) {
    if (width < 1 || height < 1 || width > BACK_BUFFER_MAX_SIDE || height > BACK_BUFFER_MAX_SIDE) return 0;
    return (i64)next_power_of_two((u64)width * (u64)height * 4);
}

bool back_buffer_allocate(BackBuffer *buffer, i64 width, i64 height) {
    *buffer = BackBuffer{};
    i64 capacity = back_buffer_capacity_for(width, height);
    if (capacity == 0) return false;
    u32 *pixels = (u32 *)mem_alloc((u64)capacity);
    if (!pixels) return false;
    *buffer = BackBuffer{width, height, pixels, capacity, 0};
    return true;
}

void back_buffer_move_rows(u32 *pixels, i64 old_width, i64 new_width, i64 rows) {
    if (old_width == new_width || rows <= 0) return;
    i64 row_bytes = (old_width < new_width ? old_width : new_width) * 4;
    // A narrower stride moves every row towards the front, so the front rows go
    // first; a wider one moves them back, so the last row goes first. Either way
    // no row is overwritten before it has moved.
    if (new_width < old_width) {
        for (i64 row = 1; row < rows; row++)
            memmove(pixels + row * new_width, pixels + row * old_width, (size_t)row_bytes);
    } else {
        for (i64 row = rows - 1; row >= 1; row--)
            memmove(pixels + row * new_width, pixels + row * old_width, (size_t)row_bytes);
    }
}

bool back_buffer_resize(BackBuffer *buffer, i64 width, i64 height) {
    if (!buffer->pixels) return back_buffer_allocate(buffer, width, height);
    i64 capacity = back_buffer_capacity_for(width, height);
    if (capacity == 0) return false;
    if (buffer->capacity < capacity) {
        u32 *grown = (u32 *)mem_realloc(buffer->pixels, (u64)capacity);
        if (!grown) return false;
        buffer->pixels = grown;
        buffer->capacity = capacity;
    }
    i64 rows = buffer->height < height ? buffer->height : height;
    back_buffer_move_rows(buffer->pixels, buffer->width, width, rows);
    buffer->width = width;
    buffer->height = height;
    return true;
}

void back_buffer_free(BackBuffer *buffer) {
    mem_free(buffer->pixels);
    *buffer = BackBuffer{};
}
