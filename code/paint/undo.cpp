// Undo history: commit, grouping, budget trimming and undo. Records hold the
// committed copy's old pixels, so undo writes them back into both the canvas
// and the committed copy and the two stay equal.
#include "undo.h"

#include <cstring>

#include "foundation/log.h"
#include "ui/dirty_rects.h"

static UndoRecord *record_at(UndoHistory *history, i64 index) {
    return dynarray_at<UndoRecord>(&history->records, index);
}

static u64 record_bytes(const UndoRecord *record) {
    return record->kind == UNDO_PIXELS ? (u64)record->c * (u64)record->d * 4 : 0;
}

// Drops records from the oldest end until the total is within the budget,
// never stopping inside a group.
static void trim_to_budget(UndoHistory *history) {
    if (history->byte_total <= history->budget) return;
    i64 removed = 0, length = history->records.length;
    while (removed < length) {
        UndoRecord *oldest = record_at(history, removed++);
        history->byte_total -= record_bytes(oldest);
        mem_free(oldest->pixels);
        bool group_goes_on = oldest->flags & UNDO_CONTINUED_ABOVE;
        if (history->byte_total <= history->budget && !group_goes_on) break;
    }
    memmove(history->records.data, record_at(history, removed),
            (size_t)(length - removed) * sizeof(UndoRecord));
    history->records.length = length - removed;
}

static i32 push_record(UndoHistory *history, const UndoRecord *record) {
    if (!history->records.data && !dynarray_create(&history->records, sizeof(UndoRecord), UNDO_INITIAL_RECORDS))
        return UNDO_NO_MEMORY;
    return dynarray_push(&history->records, sizeof(UndoRecord), record) < 0 ? UNDO_NO_MEMORY : UNDO_OK;
}

static void mark_group_continued(UndoHistory *history) {
    if (history->records.length > 0) record_at(history, history->records.length - 1)->flags |= UNDO_CONTINUED_ABOVE;
}

i32 push_pixel_record(CanvasState *canvas, i64 x, i64 y, i64 w, i64 h, bool grouped) {
    UndoHistory *history = &canvas->history;
    const CommittedCopy *copy = &canvas->committed;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > copy->width - w || y > copy->height - h) return UNDO_BAD_RECT;
    if (grouped) mark_group_continued(history);
    u64 bytes = (u64)w * (u64)h * 4;
    history->byte_total += bytes;
    trim_to_budget(history);
    u32 *pixels = (u32 *)mem_alloc(bytes);
    if (!pixels) {
        history->byte_total -= bytes;
        LOG_FAULT("Out of memory for an undo record of %lld x %lld pixels\n", (long long)w, (long long)h);
        return UNDO_NO_MEMORY;
    }
    for (i64 row = 0; row < h; row++)
        memcpy(pixels + row * w, copy->pixels + (y + row) * copy->width + x, (size_t)w * 4);
    UndoRecord record = {(u8)(grouped ? UNDO_CONTINUES_BELOW : 0), UNDO_PIXELS, x, y, w, h, pixels};
    if (push_record(history, &record) != UNDO_OK) {
        mem_free(pixels);
        history->byte_total -= bytes;
        return UNDO_NO_MEMORY;
    }
    return UNDO_OK;
}

// Rows of the canvas rectangle into the committed copy; both have the same
// size whenever a tool commits.
static void refresh_committed(CanvasState *canvas, i64 x, i64 y, i64 w, i64 h) {
    const u32 *source = canvas_pixels(canvas);
    CommittedCopy *copy = &canvas->committed;
    for (i64 row = y; row < y + h; row++)
        memcpy(copy->pixels + row * copy->width + x, source + row * canvas->image.width + x, (size_t)w * 4);
}

i32 commit_pending_changes(CanvasState *canvas) {
    ChangeBox *box = &canvas->pending;
    if (change_box_is_empty(box)) return UNDO_OK;
    // Clipped to the canvas as well as the copy, so a commit between the two
    // steps of a resize never reads past the smaller one.
    i64 width = min_i64(canvas->committed.width, canvas->image.width);
    i64 height = min_i64(canvas->committed.height, canvas->image.height);
    i64 x0 = max_i64(box->min_x, 0), y0 = max_i64(box->min_y, 0);
    i64 w = min_i64(box->max_x + 1, width) - x0;
    i64 h = min_i64(box->max_y + 1, height) - y0;
    if (w <= 0 || h <= 0) return UNDO_OK;
    *box = empty_change_box();
    i32 result = push_pixel_record(canvas, x0, y0, w, h, false);
    refresh_committed(canvas, x0, y0, w, h);
    return result;
}

i32 push_resize_record(CanvasState *canvas, i64 top, i64 bottom, i64 left, i64 right, bool grouped) {
    const CommittedCopy *copy = &canvas->committed;
    struct Band { i64 margin, x, y, w, h; };
    const Band bands[] = {
        {top, 0, 0, copy->width, -top},
        {bottom, 0, copy->height + bottom, copy->width, -bottom},
        {left, 0, 0, -left, copy->height},
        {right, copy->width + right, 0, -right, copy->height},
    };
    bool band_pushed = false;
    for (const Band &band : bands) {
        if (band.margin >= 0) continue;
        if (push_pixel_record(canvas, band.x, band.y, band.w, band.h, grouped) == UNDO_OK) band_pushed = true;
    }
    UndoHistory *history = &canvas->history;
    trim_to_budget(history);
    // The band belongs to its resize record even in an ungrouped step, so
    // trimming never keeps the resize while dropping the pixels it removed.
    if (grouped || band_pushed) mark_group_continued(history);
    u8 flags = (grouped || band_pushed) ? UNDO_CONTINUES_BELOW : 0;
    UndoRecord record = {flags, UNDO_RESIZE, top, bottom, left, right, nullptr};
    i32 result = push_record(history, &record);
    i32 synced = committed_copy_sync(canvas);
    if (synced != CANVAS_OK) {
        LOG_FAULT("Out of memory for the committed copy of the resized canvas\n");
        return UNDO_NO_MEMORY;
    }
    return result;
}

// Writes a pixel record back, clipped to what both buffers still hold.
static void restore_pixels(CanvasState *canvas, const UndoRecord *record) {
    u32 *canvas_row = canvas_pixels(canvas);
    CommittedCopy *copy = &canvas->committed;
    i64 x = record->a, y = record->b, w = record->c, h = record->d;
    i64 width = min_i64(min_i64(canvas->image.width, copy->width) - x, w);
    i64 height = min_i64(min_i64(canvas->image.height, copy->height) - y, h);
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return;
    for (i64 row = 0; row < height; row++) {
        const u32 *stored = record->pixels + row * w;
        memcpy(canvas_row + (y + row) * canvas->image.width + x, stored, (size_t)width * 4);
        memcpy(copy->pixels + (y + row) * copy->width + x, stored, (size_t)width * 4);
    }
}

static void undo_resize(CanvasState *canvas, const UndoRecord *record, const UndoEnvironment *environment) {
    if (environment->resize_canvas)
        environment->resize_canvas(environment->user, -record->a, -record->b, -record->c, -record->d);
    if (committed_copy_sync(canvas) != CANVAS_OK)
        LOG_FAULT("Out of memory for the committed copy of the restored canvas\n");
}

bool do_undo(CanvasState *canvas, const UndoEnvironment *environment) {
    UndoHistory *history = &canvas->history;
    bool changed = false;
    while (history->records.length > 0) {
        UndoRecord record = *record_at(history, history->records.length - 1);
        if (record.kind == UNDO_PIXELS) {
            restore_pixels(canvas, &record);
            changed = true;
        } else if (record.kind == UNDO_RESIZE) {
            undo_resize(canvas, &record, environment);
            changed = true;
        } else {
            LOG_FAULT("Unimplemented undo type\n");
        }
        mem_free(record.pixels);
        history->byte_total -= record_bytes(&record);
        history->records.length--;
        if (!(record.flags & UNDO_CONTINUES_BELOW)) break;
    }
    if (changed) canvas->generation++;
    return changed;
}

void do_redo(void) { LOG_FAULT("TODO: Redo not implemented.\n"); }

void clear_undo_history(CanvasState *canvas) {
    UndoHistory *history = &canvas->history;
    for (i64 i = 0; i < history->records.length; i++) mem_free(record_at(history, i)->pixels);
    history->records.length = 0;
    history->byte_total = 0;
}
