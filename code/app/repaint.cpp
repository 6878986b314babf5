// The repaint of one turn: every dirty rectangle is cleared and presented whole.
#include "repaint.h"

#include "app_state.h"
#include "platform/dirty_rects.h"

static void clear_rect(BackBuffer *b, const DirtyRect &r, u32 colour) {
    for (i64 y = r.y; y < r.y + r.h; y++) {
        u32 *row = b->pixels + y * b->width;
        for (i64 x = r.x; x < r.x + r.w; x++) row[x] = colour;
    }
}

void repaint(WindowRecord *window) {
    DynArray *list = dirty_list();
    if (list->length == 0) return;
    bool drawable = window && (window->flags & WINDOW_ALIVE) && window->back_buffer.pixels;
    if (drawable) {
        clip_dirty_rects(list, window->back_buffer.width, window->back_buffer.height);
        merge_dirty_rects(list);
        for (i64 i = 0; i < list->length; i++) {
            DirtyRect r = *dynarray_at<DirtyRect>(list, i);
            if (r.w <= 0 || r.h <= 0) continue;
            clear_rect(&window->back_buffer, r, g_app.base_colour);
            platform_present_rect(window, r.x, r.y, r.w, r.h);
        }
    }
    list->length = 0;
}
