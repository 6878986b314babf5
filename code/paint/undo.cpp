// Undo history: commit, grouping, budget trimming and undo. Records hold the
// committed copy's old pixels; undo exchanges them with the canvas's, so a
// record always holds the side it is not on.
#include "undo.h"

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "foundation/log.h"
#include "ui/dirty_rects.h"

static UndoRecord *record_at(UndoHistory *history, i64 index) {
    return dynarray_at<UndoRecord>(&history->records, index);
}

static u64 record_bytes(const UndoRecord *record) {
    if (record->kind == UNDO_PIXELS) return (u64)record->c * (u64)record->d * 4;
    if (record->kind == UNDO_TILES) return (u64)record->b;
    return record->picture.pixels ? record->picture.capacity : 0;
}

static void free_record(UndoHistory *history, UndoRecord *record) {
    history->byte_total -= record_bytes(record);
    mem_free(record->pixels);
    mem_free(record->picture.pixels);
}

void drop_redo_steps(CanvasState *canvas) {
    UndoHistory *history = &canvas->history;
    for (i64 i = 0; i < history->redo.length; i++) free_record(history, dynarray_at<UndoRecord>(&history->redo, i));
    history->redo.length = 0;
}

// Drops records from the oldest end until the total is within the budget,
// never stopping inside a group. The undone steps are never among them: every
// new step drops those before its bytes are counted.
static void trim_to_budget(UndoHistory *history) {
    if (history->byte_total <= history->budget) return;
    i64 removed = 0, length = history->records.length;
    while (removed < length) {
        UndoRecord *oldest = record_at(history, removed++);
        free_record(history, oldest);
        bool group_goes_on = oldest->flags & UNDO_CONTINUED_ABOVE;
        if (history->byte_total <= history->budget && !group_goes_on) break;
    }
    memmove(history->records.data, record_at(history, removed),
            (size_t)(length - removed) * sizeof(UndoRecord));
    history->records.length = length - removed;
}

static i32 push_to(DynArray *records, const UndoRecord *record) {
    if (!records->data && !dynarray_create(records, sizeof(UndoRecord), UNDO_INITIAL_RECORDS))
        return UNDO_NO_MEMORY;
    return dynarray_push(records, sizeof(UndoRecord), record) < 0 ? UNDO_NO_MEMORY : UNDO_OK;
}

static i32 push_record(UndoHistory *history, const UndoRecord *record) { return push_to(&history->records, record); }

bool reserve_undo_records(CanvasState *canvas, i64 count) {
    DynArray *records = &canvas->history.records;
    if (!records->data && !dynarray_create(records, sizeof(UndoRecord), UNDO_INITIAL_RECORDS)) return false;
    i64 length = records->length;
    bool ok = true;
    for (i64 i = 0; i < count && ok; i++) ok = dynarray_push(records, sizeof(UndoRecord), nullptr) >= 0;
    records->length = length;
    return ok;
}

static void mark_group_continued(UndoHistory *history) {
    if (history->records.length > 0) record_at(history, history->records.length - 1)->flags |= UNDO_CONTINUED_ABOVE;
}

i32 push_pixel_record(CanvasState *canvas, i64 x, i64 y, i64 w, i64 h, bool grouped) {
    UndoHistory *history = &canvas->history;
    const CommittedCopy *copy = &canvas->committed;
    if (w <= 0 || h <= 0 || x < 0 || y < 0 || x > copy->width - w || y > copy->height - h) return UNDO_BAD_RECT;
    drop_redo_steps(canvas);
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
    const u32 *canvas_rows = canvas_pixels(canvas);
    for (i64 row = 0; row < h; row++) {
        u32 *out = pixels + row * w;
        if (copy->saved_count == 0 && copy->width == canvas->image.width) {
            memcpy(out, canvas_rows + (y + row) * copy->width + x, (size_t)w * 4);
            continue;
        }
        for (i64 i = 0; i < w; i++) out[i] = committed_pixel(canvas, x + i, y + row);
    }
    UndoRecord record = {(u8)(grouped ? UNDO_CONTINUES_BELOW : 0), UNDO_PIXELS, x, y, w, h, pixels, 0, 0, {}};
    if (push_record(history, &record) != UNDO_OK) {
        mem_free(pixels);
        history->byte_total -= bytes;
        return UNDO_NO_MEMORY;
    }
    return UNDO_OK;
}

// A tile record's pixels: for every tile that changed, one TileChange and
// then the committed values of its changed pixels, row by row, padded to 8
// bytes. Exchanging those with the canvas's flips the step either way, and
// the same pixels differ on both sides, so the bits serve undo and redo.
struct TileChange {
    i64 x, y;                  // the tile's top-left canvas pixel
    i64 count;                 // pixels held
    u64 rows[CANVAS_TILE];     // bit i of rows[r]: pixel (x + i, y + r) is held
};
static_assert(CANVAS_TILE == 64, "one bit row per 64-bit word");

static u64 tile_change_bytes(i64 count) { return sizeof(TileChange) + (((u64)count * 4 + 7) & ~(u64)7); }

// The saved tile's part that both the committed copy and the canvas cover.
static Rect tile_part(const CanvasState *canvas, i64 slot) {
    const CommittedCopy *c = &canvas->committed;
    i64 x = (slot % c->columns) * CANVAS_TILE, y = (slot / c->columns) * CANVAS_TILE;
    i64 width = min_i64(c->width, canvas->image.width), height = min_i64(c->height, canvas->image.height);
    return rect_intersect(Rect{x, y, CANVAS_TILE, CANVAS_TILE}, Rect{0, 0, width, height});
}

// Bit i: pixel i of the two runs of n <= 64 pixels differs.
static u64 differing_pixels(const u32 *a, const u32 *b, i64 n) {
    u64 bits = 0;
    i64 i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        __m128i four_a = _mm_loadu_si128((const __m128i *)(a + i)), four_b = _mm_loadu_si128((const __m128i *)(b + i));
        __m128i same = _mm_cmpeq_epi32(four_a, four_b);
        bits |= (u64)(~_mm_movemask_ps(_mm_castsi128_ps(same)) & 15) << i;
    }
#endif
    for (; i < n; i++) bits |= (u64)(a[i] != b[i]) << i;
    return bits;
}

// Pixels of the saved tile that differ from the canvas; the bits when rows is not null.
static i64 changed_in_tile(const CanvasState *canvas, i64 slot, u64 *rows) {
    const u32 *tile = canvas->committed.tiles[slot], *pixels = canvas_pixels(canvas);
    Rect r = tile_part(canvas, slot);
    i64 count = 0, x0 = r.x & ~(CANVAS_TILE - 1), y0 = r.y & ~(CANVAS_TILE - 1);
    if (rows) memset(rows, 0, CANVAS_TILE * sizeof(u64));
    for (i64 y = r.y; y < r.y + r.h; y++) {
        const u32 *saved = tile + (y - y0) * CANVAS_TILE + (r.x - x0), *now = pixels + y * canvas->image.width + r.x;
        if (memcmp(saved, now, (size_t)r.w * 4) == 0) continue;
        u64 bits = differing_pixels(saved, now, r.w) << (r.x - x0);
        count += __builtin_popcountll(bits);
        if (rows) rows[y - y0] = bits;
    }
    return count;
}

// Keeps what the saved tiles say changed. A change that changed nothing is
// still a step, of no bytes, as the user took one.
static i32 push_tile_record(CanvasState *canvas) {
    const CommittedCopy *c = &canvas->committed;
    if (c->incomplete) {
        LOG_FAULT("Out of memory for the committed copy of a change; it cannot be undone\n");
        return UNDO_NO_MEMORY;
    }
    // The bits of every tile, found once; without room for them, found twice.
    u64 *found = c->saved_count ? (u64 *)mem_alloc((u64)c->saved_count * CANVAS_TILE * sizeof(u64)) : nullptr;
    u64 bytes = 0;
    i64 tiles = 0;
    for (i64 i = 0; i < c->saved_count; i++) {
        i64 count = changed_in_tile(canvas, c->saved[i], found ? found + i * CANVAS_TILE : nullptr);
        if (count > 0) bytes += tile_change_bytes(count), tiles++;
    }
    UndoHistory *history = &canvas->history;
    drop_redo_steps(canvas);
    history->byte_total += bytes;
    trim_to_budget(history);
    u8 *buffer = bytes ? (u8 *)mem_alloc(bytes) : nullptr;
    UndoRecord record = {0, UNDO_TILES, tiles, (i64)bytes, 0, 0, (u32 *)buffer, 0, 0, {}};
    if ((bytes && !buffer) || push_record(history, &record) != UNDO_OK) {
        mem_free(buffer);
        mem_free(found);
        history->byte_total -= bytes;
        LOG_FAULT("Out of memory for an undo record of %lld tiles\n", (long long)tiles);
        return UNDO_NO_MEMORY;
    }
    u8 *at = buffer;
    for (i64 i = 0; i < c->saved_count; i++) {
        i64 slot = c->saved[i];
        u64 own[CANVAS_TILE];
        const u64 *rows = found ? found + i * CANVAS_TILE : own;
        i64 count = found ? 0 : changed_in_tile(canvas, slot, own);
        if (found)
            for (i64 r = 0; r < CANVAS_TILE; r++) count += __builtin_popcountll(rows[r]);
        if (count == 0) continue;
        TileChange *change = (TileChange *)at;
        memcpy(change->rows, rows, sizeof change->rows);
        change->count = count;
        change->x = (slot % c->columns) * CANVAS_TILE;
        change->y = (slot / c->columns) * CANVAS_TILE;
        u32 *values = (u32 *)(change + 1);
        const u32 *tile = c->tiles[slot];
        for (i64 r = 0; r < CANVAS_TILE; r++) {
            const u32 *row = tile + r * CANVAS_TILE;
            u64 bits = change->rows[r];
            if (bits == ~(u64)0) {
                memcpy(values, row, CANVAS_TILE * 4);
                values += CANVAS_TILE;
                continue;
            }
            for (; bits; bits &= bits - 1) *values++ = row[__builtin_ctzll(bits)];
        }
        at += tile_change_bytes(count);
    }
    mem_free(found);
    return UNDO_OK;
}

i32 commit_pending_changes(CanvasState *canvas) {
    ChangeBox *box = &canvas->pending;
    if (change_box_is_empty(box)) return UNDO_OK;
    *box = empty_change_box();
    i32 result = push_tile_record(canvas);
    committed_copy_drop_tiles(&canvas->committed);  // the canvas again, recorded or not
    return result;
}

static void swap_tiles(CanvasState *canvas, UndoRecord *record) {
    u32 *pixels = canvas_pixels(canvas);
    i64 width = canvas->image.width, height = canvas->image.height;
    u8 *at = (u8 *)record->pixels;
    for (i64 t = 0; t < record->a; t++) {
        TileChange *change = (TileChange *)at;
        u32 *values = (u32 *)(change + 1);
        for (i64 r = 0; r < CANVAS_TILE; r++)
            for (u64 bits = change->rows[r]; bits; bits &= bits - 1) {
                i64 x = change->x + __builtin_ctzll(bits), y = change->y + r;
                u32 *stored = values++;
                if (x >= width || y >= height) continue;
                u32 swapped = pixels[y * width + x];
                pixels[y * width + x] = *stored;
                *stored = swapped;
            }
        committed_follows_canvas(canvas, Rect{change->x, change->y, CANVAS_TILE, CANVAS_TILE});
        at += tile_change_bytes(change->count);
    }
}

i32 push_resize_record(CanvasState *canvas, i64 top, i64 bottom, i64 left, i64 right, bool grouped) {
    const CommittedCopy *copy = &canvas->committed;
    drop_redo_steps(canvas);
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
    UndoRecord record = {flags, UNDO_RESIZE, top, bottom, left, right, nullptr, 0, 0, {}};
    i32 result = push_record(history, &record);
    i32 synced = committed_copy_sync(canvas);
    if (synced != CANVAS_OK) {
        LOG_FAULT("Out of memory for the committed copy of the resized canvas\n");
        return UNDO_NO_MEMORY;
    }
    return result;
}

static void swap_images(Image *a, Image *b) {
    Image t = *a;
    *a = *b;
    *b = t;
}

i32 push_picture_record(CanvasState *canvas, Image *picture) {
    UndoHistory *history = &canvas->history;
    if (canvas_reserve_shadows(canvas, picture->width, picture->height) != CANVAS_OK) return UNDO_NO_MEMORY;
    drop_redo_steps(canvas);
    UndoRecord record = {0, UNDO_PICTURE, 0, 0, 0, 0, nullptr, 0, 0, canvas->image};
    // The array slot first: a refusal afterwards leaves the canvas as it was.
    if (push_record(history, &record) != UNDO_OK) return UNDO_NO_MEMORY;
    history->records.length--;
    history->byte_total += record_bytes(&record);
    trim_to_budget(history);
    push_record(history, &record);  // cannot fail: the slot exists
    canvas->image = *picture;
    *picture = Image{};
    canvas_resize_mask(canvas);  // cannot fail: reserved above
    canvas_clear_mask(canvas);
    committed_copy_sync(canvas);
    return UNDO_OK;
}

i32 push_floating_record(CanvasState *canvas, u8 op, Rect rect, Image *picture, bool grouped) {
    UndoHistory *history = &canvas->history;
    drop_redo_steps(canvas);
    UndoRecord record = {(u8)(grouped ? UNDO_CONTINUES_BELOW : 0), UNDO_FLOATING, rect.x, rect.y, rect.w, rect.h,
                         nullptr, 0, op, picture ? *picture : Image{}};
    u64 bytes = record_bytes(&record);
    history->byte_total += bytes;
    trim_to_budget(history);
    if (push_record(history, &record) != UNDO_OK) {
        history->byte_total -= bytes;
        return UNDO_NO_MEMORY;
    }
    i64 below = history->records.length - 2;
    if (grouped && below >= 0) record_at(history, below)->flags |= UNDO_CONTINUED_ABOVE;
    if (picture) *picture = Image{};
    return UNDO_OK;
}

// Exchanges the record's pixels with the canvas's, clipped to what both
// buffers still hold, so the record keeps the side it was not on.
static void swap_pixels(CanvasState *canvas, UndoRecord *record) {
    u32 *picture = canvas_pixels(canvas);
    const CommittedCopy *copy = &canvas->committed;
    i64 x = record->a, y = record->b, w = record->c, h = record->d;
    i64 width = min_i64(min_i64(canvas->image.width, copy->width) - x, w);
    i64 height = min_i64(min_i64(canvas->image.height, copy->height) - y, h);
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return;
    for (i64 row = 0; row < height; row++) {
        u32 *stored = record->pixels + row * w;
        u32 *out = picture + (y + row) * canvas->image.width + x;
        for (i64 i = 0; i < width; i++) {
            u32 t = out[i];
            out[i] = stored[i];
            stored[i] = t;
        }
    }
    committed_follows_canvas(canvas, Rect{x, y, width, height});
}

// The pixel an added band held: bands take one value when they are added,
// and every later change to them has been undone before their step is.
static u32 added_band_value(const CanvasState *canvas, const UndoRecord *record) {
    const CommittedCopy *copy = &canvas->committed;
    if (!canvas->image.pixels || copy->width <= 0 || copy->height <= 0) return 0;
    i64 x = record->d > 0 ? copy->width - 1 : 0, y = record->b > 0 ? copy->height - 1 : 0;
    return committed_pixel(canvas, x, y);
}

static void fill_added_band(CanvasState *canvas, const UndoRecord *record) {
    Image *image = &canvas->image;
    i64 top = record->a, bottom = record->b, left = record->c, right = record->d;
    Rect band = top > 0      ? Rect{0, 0, image->width, top}
                : bottom > 0 ? Rect{0, image->height - bottom, image->width, bottom}
                : left > 0   ? Rect{0, 0, left, image->height}
                : right > 0  ? Rect{image->width - right, 0, right, image->height}
                             : Rect{0, 0, 0, 0};
    band = rect_intersect(band, Rect{0, 0, image->width, image->height});
    u32 *pixels = canvas_pixels(canvas);
    for (i64 y = band.y; y < band.y + band.h; y++)
        for (i64 x = band.x; x < band.x + band.w; x++) pixels[y * image->width + x] = record->fill;
}

static void replay_resize(CanvasState *canvas, UndoRecord *record, const UndoEnvironment *environment,
                          bool forwards) {
    i64 sign = forwards ? 1 : -1;
    if (!forwards) record->fill = added_band_value(canvas, record);
    if (environment->resize_canvas)
        environment->resize_canvas(environment->user, sign * record->a, sign * record->b, sign * record->c,
                                   sign * record->d);
    if (forwards) fill_added_band(canvas, record);
    if (committed_copy_sync(canvas) != CANVAS_OK)
        LOG_FAULT("Out of memory for the committed copy of the restored canvas\n");
}

// False when the shadows of the other picture cannot be had: nothing changed.
static bool swap_picture(CanvasState *canvas, UndoRecord *record, const UndoEnvironment *environment) {
    if (canvas_reserve_shadows(canvas, record->picture.width, record->picture.height) != CANVAS_OK) {
        LOG_FAULT("Out of memory for the shadows of a %lld x %lld picture\n", (long long)record->picture.width,
                  (long long)record->picture.height);
        return false;
    }
    u64 before = record_bytes(record);
    swap_images(&canvas->image, &record->picture);
    canvas->history.byte_total += record_bytes(record) - before;
    canvas_resize_mask(canvas);  // cannot fail: reserved above
    canvas_clear_mask(canvas);
    committed_copy_sync(canvas);
    if (environment->picture_swapped) environment->picture_swapped(environment->user);
    return true;
}

// One record, either way; false when it could not run and stays where it is.
static bool replay(CanvasState *canvas, UndoRecord *record, const UndoEnvironment *environment, bool forwards,
                   bool *changed) {
    switch (record->kind) {
    case UNDO_PIXELS: swap_pixels(canvas, record); break;
    case UNDO_TILES: swap_tiles(canvas, record); break;
    case UNDO_RESIZE: replay_resize(canvas, record, environment, forwards); break;
    case UNDO_PICTURE:
        if (!swap_picture(canvas, record, environment)) return false;
        break;
    case UNDO_FLOATING: {
        u64 before = record_bytes(record);
        if (environment->floating_step) environment->floating_step(environment->user, record, forwards);
        canvas->history.byte_total += record_bytes(record) - before;
        break;
    }
    default:
        // Named after the command, which is what the user ran.
        log_message("[%s:%i] ", forwards ? "do_redo" : "do_undo", __LINE__);
        log_message("Unimplemented undo type\n");
        return true;
    }
    *changed = true;
    return true;
}

// Moves groups from one stack to the other: undo walks down from the newest
// record while a record continues the one below; redo walks up while the next
// record continues the one just replayed.
static bool walk(CanvasState *canvas, const UndoEnvironment *environment, bool forwards) {
    UndoHistory *history = &canvas->history;
    DynArray *from = forwards ? &history->redo : &history->records;
    DynArray *to = forwards ? &history->records : &history->redo;
    bool changed = false;
    for (i64 steps = 0; from->length > 0; steps++) {
        UndoRecord record = *dynarray_at<UndoRecord>(from, from->length - 1);
        if (forwards && steps > 0 && !(record.flags & UNDO_CONTINUES_BELOW)) break;
        if (!replay(canvas, &record, environment, forwards, &changed)) break;
        from->length--;
        bool known = record.kind >= UNDO_PIXELS && record.kind <= UNDO_TILES;
        if (!known || push_to(to, &record) != UNDO_OK) {
            if (known) LOG_FAULT("Out of memory for keeping an undo step\n");
            free_record(history, &record);
        }
        if (!forwards && !(record.flags & UNDO_CONTINUES_BELOW)) break;
    }
    if (changed) canvas->generation++;
    return changed;
}

bool do_undo(CanvasState *canvas, const UndoEnvironment *environment) { return walk(canvas, environment, false); }

bool do_redo(CanvasState *canvas, const UndoEnvironment *environment) { return walk(canvas, environment, true); }

void join_records_since(CanvasState *canvas, i64 first) {
    UndoHistory *history = &canvas->history;
    for (i64 i = first < 0 ? 0 : first; i + 1 < history->records.length; i++) {
        record_at(history, i)->flags |= UNDO_CONTINUED_ABOVE;
        record_at(history, i + 1)->flags |= UNDO_CONTINUES_BELOW;
    }
}

bool undo_available(const CanvasState *canvas) { return canvas->history.records.length > 0; }
bool redo_available(const CanvasState *canvas) { return canvas->history.redo.length > 0; }

void clear_undo_history(CanvasState *canvas) {
    UndoHistory *history = &canvas->history;
    drop_redo_steps(canvas);
    for (i64 i = 0; i < history->records.length; i++) free_record(history, record_at(history, i));
    history->records.length = 0;
    history->byte_total = 0;
}
