// The dirty-rectangle list and the clip and merge rules the repaint applies to it.
#include "dirty_rects.h"

static DynArray g_dirty;

DynArray *dirty_list(void) {
    if (!g_dirty.data) dynarray_create(&g_dirty, sizeof(Rect), 32);
    return &g_dirty;
}

void mark_rect_dirty(i64 x, i64 y, i64 w, i64 h) {
    Rect r = {x, y, w, h};
    dynarray_push(dirty_list(), sizeof(Rect), &r);
}

void reset_dirty_to_full(i64 client_width, i64 client_height) {
    DynArray *list = dirty_list();
    list->length = 0;
    mark_rect_dirty(0, 0, client_width, client_height);
}

void clip_dirty_rects(DynArray *list, i64 client_width, i64 client_height) {
    for (i64 i = 0; i < list->length; i++) {
        Rect *r = dynarray_at<Rect>(list, i);
        i64 x = r->x > 0 ? r->x : 0;
        i64 y = r->y > 0 ? r->y : 0;
        i64 right = r->x + r->w < client_width ? r->x + r->w : client_width;
        i64 bottom = r->y + r->h < client_height ? r->y + r->h : client_height;
        *r = {x, y, right - x, bottom - y};
        if (r->w <= 0 || r->h <= 0) r->w = r->h = 0;
    }
}

// Joining two rectangles is worth it while the union costs at most four times
// their combined area; below about 150 x 150 pixels it always is.
static bool try_merge(Rect *base, const Rect &other) {
    if (!rect_overlaps(*base, other)) return false;
    Rect u = rect_union(*base, other);
    if (u.w <= 0 || u.h <= 0) {
        *base = {u.x, u.y, 0, 0};
        return true;
    }
    i64 areas = base->w * base->h + other.w * other.h;
    i64 limit = 4 * areas > 22499 ? 4 * areas : 22499;
    if (u.w * u.h > limit) return false;
    *base = u;
    return true;
}

void merge_dirty_rects(DynArray *list) {
    i64 i = 0;
    while (i + 1 < list->length) {
        Rect *rects = dynarray_at<Rect>(list, 0);
        bool merged = false;
        for (i64 k = i + 1; k < list->length; k++) {
            if (!try_merge(&rects[i], rects[k])) continue;
            rects[k] = rects[list->length - 1];  // order is not kept
            list->length--;
            merged = true;
            break;
        }
        // The first rectangle is not reconsidered as a base after a merge.
        i = merged ? 1 : i + 1;
    }
}
