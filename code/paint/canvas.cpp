// The canvas record and its shadows. Every buffer is grown by allocating the
// new one before the old is released, so a refused allocation leaves the
// canvas exactly as it was.
#include "canvas.h"

#include <cstring>

#include "undo.h"


bool change_box_is_empty(const ChangeBox *box) {
    // The empty box is inside out, its minimums at INT64_MAX and its maximums at INT64_MIN, so the
    // first box included replaces all four sides without a special case.
    return box->min_x == INT64_MAX || box->min_y == INT64_MAX || box->max_x == INT64_MIN ||
           box->max_y == INT64_MIN;
}

// Only through canvas_will_change: a box that grew after its pixels changed
// would have no saved tiles behind it.
static void change_box_include(ChangeBox *box, i64 x0, i64 y0, i64 x1, i64 y1) {
    if (x0 < box->min_x) box->min_x = x0;
    if (y0 < box->min_y) box->min_y = y0;
    if (x1 > box->max_x) box->max_x = x1;
    if (y1 > box->max_y) box->max_y = y1;
}

bool canvas_byte_size(i64 width, i64 height, u64 *bytes) {
    if (width <= 0 || height <= 0) return false;
    u64 pixels;
    if (__builtin_mul_overflow((u64)width, (u64)height, &pixels)) return false;
    // At most 2^60 pixels keeps the byte count at or below 2^62, so the multiplication by 4 cannot
    // wrap and the result also fits a signed 64-bit value.
    if (pixels > ((u64)1 << 60)) return false;
    *bytes = pixels * 4;
    return true;
}

// A buffer of at least bytes, rounded up to a power of two, or null.
static void *alloc_power_of_two(u64 bytes, u64 *capacity, bool zeroed) {
    u64 c = next_power_of_two(bytes);
    if (c == 0) return nullptr;
    void *p = zeroed ? mem_alloc_zeroed(c) : mem_alloc(c);
    if (p) *capacity = c;
    return p;
}

// Rounds up, so a partly covered tile at the edge counts: 64 pixels give 127 >> 6 = 1 tile, 65
// give 128 >> 6 = 2.
static i64 tiles_across(i64 pixels) { return (pixels + CANVAS_TILE - 1) >> CANVAS_TILE_SHIFT; }

i32 canvas_reserve_shadows(CanvasState *canvas, i64 width, i64 height) {
    u64 bytes;
    if (!canvas_byte_size(width, height, &bytes)) return CANVAS_BAD_SIZE;
    u64 mask_bytes = bytes / 4;
    u64 slots = (u64)(tiles_across(width) * tiles_across(height));
    CommittedCopy *c = &canvas->committed;
    u64 slot_capacity = c->slot_capacity, mask_capacity = canvas->mask_capacity;
    // The tile slots and the list of saved ones share a block.
    const u64 slot_bytes = sizeof(u32 *) + sizeof(u32);
    void *block = nullptr, *mask = nullptr;
    if (slots > c->slot_capacity) {
        slot_capacity = next_power_of_two(slots);
        // Zeroed because a null slot means that the tile is not saved. The pointers come first in
        // the block and the u32 list follows them, which keeps both aligned.
        block = mem_alloc_zeroed(slot_capacity * slot_bytes);
    }
    if (mask_bytes > canvas->mask_capacity) mask = alloc_power_of_two(mask_bytes, &mask_capacity, true);
    // Both allocations are settled before either old buffer is touched. If one was needed and
    // refused, the other is released and the canvas keeps its old pair.
    if ((slots > c->slot_capacity && !block) || (mask_bytes > canvas->mask_capacity && !mask)) {
        mem_free(block);
        mem_free(mask);
        return CANVAS_NO_MEMORY;
    }
    if (block) {
        // Tiles saved under the old size may still be needed by a resize record in progress.
        u32 **tiles = (u32 **)block;
        u32 *saved = (u32 *)(tiles + slot_capacity);
        if (c->tiles) {
            // The slots are copied flat, still numbered by the old column count, so the indices in
            // saved stay valid. The columns and rows change only in committed_copy_sync, after the
            // old tiles are dropped.
            memcpy(tiles, c->tiles, (size_t)(c->columns * c->rows) * sizeof(u32 *));
            memcpy(saved, c->saved, (size_t)c->saved_count * sizeof(u32));
        }
        // This releases the old saved list too, as it lies in the same block. Both pointers must
        // therefore be replaced together.
        mem_free(c->tiles);
        c->tiles = tiles;
        c->saved = saved;
        c->slot_capacity = slot_capacity;
    }
    if (mask) {
        mem_free(canvas->mask);
        canvas->mask = (u8 *)mask;
        canvas->mask_capacity = mask_capacity;
    }
    return CANVAS_OK;
}

i32 canvas_reserve_pixels(CanvasState *canvas, u64 bytes) {
    Image *image = &canvas->image;
    if (bytes <= image->capacity) return CANVAS_OK;
    u64 capacity = image->capacity ? image->capacity : 1;
    while (capacity < bytes) {
        // Doubling stops before it could pass 2^63 and wrap to 0, which would keep the loop
        // running forever. From a capacity of 4096, a request for 10000 bytes ends at 16384.
        if (capacity > ((u64)1 << 62)) return CANVAS_BAD_SIZE;
        capacity *= 2;
    }
    // The result goes into a local first: a refused reallocation leaves the old block valid, and
    // image->pixels must go on pointing to it.
    void *p = mem_realloc(image->pixels, capacity);
    if (!p) return CANVAS_NO_MEMORY;
    image->pixels = (u8 *)p;
    image->capacity = capacity;
    return CANVAS_OK;
}

// Clears the mask where it holds anything. A mask just allocated is zero and
// its pages are not yet in memory: reading them maps the system's zero page,
// while writing zeros would fault in and clear every page of it.
static void clear_mask(u8 *mask, u64 bytes) {
    const u64 block = 4096;
    for (u64 at = 0; at < bytes; at += block) {
        u64 n = bytes - at < block ? bytes - at : block;
        // Gathers every byte of the block with OR, eight at a time, then the tail singly: a last
        // block of 13 bytes is one word and five bytes. Only a nonzero result leads to a write.
        u64 any = 0;
        u64 i = 0;
        for (; i + 8 <= n; i += 8) {
            u64 word;
            memcpy(&word, mask + at + i, 8);
            any |= word;
        }
        for (; i < n; i++) any |= mask[at + i];
        if (any) memset(mask + at, 0, (size_t)n);
    }
}

void canvas_clear_mask(CanvasState *canvas) {
    u64 bytes;
    if (canvas->mask && canvas_byte_size(canvas->image.width, canvas->image.height, &bytes))
        clear_mask(canvas->mask, bytes / 4);
}

i32 canvas_resize_mask(CanvasState *canvas) {
    u64 bytes;
    if (!canvas_byte_size(canvas->image.width, canvas->image.height, &bytes)) return CANVAS_BAD_SIZE;
    // The mask takes one byte per pixel against four in the picture, hence the division by 4. A
    // buffer that is large enough is kept with its contents, so a caller wanting an empty
    // selection must clear it.
    if (bytes / 4 <= canvas->mask_capacity) return CANVAS_OK;
    u64 capacity;
    void *mask = alloc_power_of_two(bytes / 4, &capacity, true);
    if (!mask) return CANVAS_NO_MEMORY;
    mem_free(canvas->mask);
    canvas->mask = (u8 *)mask;
    canvas->mask_capacity = capacity;
    return CANVAS_OK;
}

void committed_copy_drop_tiles(CommittedCopy *c) {
    // Walking the saved list visits only the slots in use instead of the whole grid. Each slot
    // goes back to null, which sends readers of the committed copy to the canvas again.
    for (i64 i = 0; i < c->saved_count; i++) {
        mem_free(c->tiles[c->saved[i]]);
        c->tiles[c->saved[i]] = nullptr;
    }
    c->saved_count = 0;
    c->incomplete = 0;
}

i32 committed_copy_sync(CanvasState *canvas) {
    const Image *image = &canvas->image;
    u64 bytes;
    if (!canvas_byte_size(image->width, image->height, &bytes)) return CANVAS_BAD_SIZE;
    CommittedCopy *c = &canvas->committed;
    i64 columns = tiles_across(image->width), rows = tiles_across(image->height);
    // Room is found before the saved tiles are dropped, so a failure here still leaves the old
    // committed copy whole.
    if ((u64)(columns * rows) > c->slot_capacity) {
        i32 result = canvas_reserve_shadows(canvas, image->width, image->height);
        if (result != CANVAS_OK) return result;
    }
    committed_copy_drop_tiles(c);
    c->width = image->width;
    c->height = image->height;
    c->columns = columns;
    c->rows = rows;
    return CANVAS_OK;
}

// The part of the tile within part (canvas pixels), as the canvas holds it now.
static void copy_into_tile(const CanvasState *canvas, u32 *tile, i64 column, i64 row, Rect part) {
    const Image *image = &canvas->image;
    Rect r = rect_intersect(part, Rect{column * CANVAS_TILE, row * CANVAS_TILE, CANVAS_TILE, CANVAS_TILE});
    r = rect_intersect(r, Rect{0, 0, image->width, image->height});
    if (rect_empty(r)) return;
    const u32 *source = canvas_pixels(canvas) + r.y * image->width + r.x;
    // A tile has its own row length of CANVAS_TILE pixels, whatever the canvas width. Canvas pixel
    // (70, 130) lies in column 1, row 2, and goes to offset 2 * 64 + 6 = 134.
    u32 *out = tile + (r.y - row * CANVAS_TILE) * CANVAS_TILE + (r.x - column * CANVAS_TILE);
    for (i64 i = 0; i < r.h; i++) memcpy(out + i * CANVAS_TILE, source + i * image->width, (size_t)r.w * 4);
}

void canvas_will_change(CanvasState *canvas, Rect box) {
    const Image *image = &canvas->image;
    box = rect_intersect(box, Rect{0, 0, image->width, image->height});
    if (rect_empty(box)) return;
    CommittedCopy *c = &canvas->committed;
    // A copy of another size was left by a resize that recorded nothing.
    if ((c->width != image->width || c->height != image->height) && committed_copy_sync(canvas) != CANVAS_OK)
        return;
    change_box_include(&canvas->pending, box.x, box.y, box.x + box.w - 1, box.y + box.h - 1);
    // The last pixel is w - 1 past the first, so a box from x = 60 with w = 10 ends at 69 and
    // touches columns 0 and 1. Without the - 1, a box ending on a tile border would save a
    // neighbour it never changes.
    i64 last_column = (box.x + box.w - 1) >> CANVAS_TILE_SHIFT, last_row = (box.y + box.h - 1) >> CANVAS_TILE_SHIFT;
    for (i64 row = box.y >> CANVAS_TILE_SHIFT; row <= last_row; row++)
        for (i64 column = box.x >> CANVAS_TILE_SHIFT; column <= last_column; column++) {
            u32 **slot = &c->tiles[row * c->columns + column];
            // The first save since the commit wins. Later calls may find pixels already changed,
            // and copying those would lose the committed ones.
            if (*slot) continue;
            u32 *tile = (u32 *)mem_alloc(CANVAS_TILE * CANVAS_TILE * 4);
            if (!tile) {
                // The loop goes on to save the other tiles, and the flag tells that the set has a
                // gap.
                c->incomplete = 1;
                continue;
            }
            copy_into_tile(canvas, tile, column, row, Rect{0, 0, image->width, image->height});
            *slot = tile;
            // A slot is listed only when it turns from null to saved, so it appears once and the
            // list cannot outgrow its slot_capacity entries.
            c->saved[c->saved_count++] = (u32)(row * c->columns + column);
        }
}

void committed_follows_canvas(CanvasState *canvas, Rect box) {
    CommittedCopy *c = &canvas->committed;
    const Image *image = &canvas->image;
    // With no saved tiles, the committed copy reads straight from the canvas and already follows
    // it. Tiles of another size are left alone, as their slots are numbered by a different grid.
    if (c->saved_count == 0 || c->width != image->width || c->height != image->height) return;
    box = rect_intersect(box, Rect{0, 0, image->width, image->height});
    if (rect_empty(box)) return;
    i64 last_column = (box.x + box.w - 1) >> CANVAS_TILE_SHIFT, last_row = (box.y + box.h - 1) >> CANVAS_TILE_SHIFT;
    for (i64 row = box.y >> CANVAS_TILE_SHIFT; row <= last_row; row++)
        for (i64 column = box.x >> CANVAS_TILE_SHIFT; column <= last_column; column++) {
            u32 *tile = c->tiles[row * c->columns + column];
            // Only the part under box is refreshed; the rest of the tile keeps its committed
            // pixels. An unsaved tile needs nothing.
            if (tile) copy_into_tile(canvas, tile, column, row, box);
        }
}

void canvas_scan_transparency(CanvasState *canvas) {
    Image *image = &canvas->image;
    const u32 *p = canvas_pixels(canvas);
    i64 n = image->pixels ? image->width * image->height : 0;
    canvas->flags &= (u8)~CANVAS_TRANSPARENT;
    for (i64 i = 0; i < n; i++) {
        // Alpha is the top byte of a pixel. One pixel below 255 settles the answer, so the scan
        // ends there, and only a fully opaque picture is read to its end.
        if ((p[i] >> 24) != 255) {
            canvas->flags |= CANVAS_TRANSPARENT;
            image->flags |= IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
            return;
        }
    }
}

void canvas_note_alpha(CanvasState *canvas, Rect r) {
    Image *image = &canvas->image;
    // This call can only turn the flag on, so once it is set there is nothing to look for.
    // Painting opaque pixels over the last transparent one leaves it set until
    // canvas_scan_transparency runs.
    if ((canvas->flags & CANVAS_TRANSPARENT) || !image->pixels) return;
    const i64 x0 = max_i64(r.x, 0), y0 = max_i64(r.y, 0);
    const i64 x1 = min_i64(r.x + r.w, image->width), y1 = min_i64(r.y + r.h, image->height);
    const u32 *p = canvas_pixels(canvas);
    for (i64 y = y0; y < y1; y++)
        for (i64 x = x0; x < x1; x++)
            if ((p[y * image->width + x] >> 24) != 255) {
                canvas->flags |= CANVAS_TRANSPARENT;
                image->flags |= IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
                return;
            }
}

static i32 adopt(CanvasState *canvas, Image *image, bool scan) {
    u64 bytes;
    if (!image->pixels || !canvas_byte_size(image->width, image->height, &bytes) || bytes > image->capacity)
        return CANVAS_BAD_SIZE;
    // The last step that can fail comes before the old pixels are freed. Until then neither the
    // canvas nor the image has changed.
    i32 result = canvas_reserve_shadows(canvas, image->width, image->height);
    if (result != CANVAS_OK) return result;
    mem_free(canvas->image.pixels);
    // The record is copied with its pixel pointer, and the source is then emptied, so the buffer
    // has one owner.
    canvas->image = *image;
    *image = Image{};
    if (scan) {
        canvas_scan_transparency(canvas);
    } else if (canvas->image.flags & IMAGE_HAS_TRANSPARENCY) {
        canvas->flags |= CANVAS_TRANSPARENT;
    } else {
        canvas->flags &= (u8)~CANVAS_TRANSPARENT;
    }
    return CANVAS_OK;
}

i32 canvas_adopt_image(CanvasState *canvas, Image *image) { return adopt(canvas, image, true); }

i32 canvas_adopt_scanned_image(CanvasState *canvas, Image *image) { return adopt(canvas, image, false); }

i32 canvas_create_blank(CanvasState *canvas, i64 width, i64 height, u32 fill) {
    u64 bytes, capacity;
    if (!canvas_byte_size(width, height, &bytes)) return CANVAS_BAD_SIZE;
    u32 *pixels = (u32 *)alloc_power_of_two(bytes, &capacity, false);
    if (!pixels) return CANVAS_NO_MEMORY;
    for (u64 i = 0; i < bytes / 4; i++) pixels[i] = fill;
    u8 alpha = (u8)(fill >> 24);
    // Every pixel is the same, so the fill's alpha alone gives the flags and no scan is needed:
    // 255 sets none, 0 sets transparency, and 128 sets partial alpha as well.
    u8 flags = alpha == 255 ? 0
               : alpha == 0 ? IMAGE_HAS_TRANSPARENCY
                            : IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
    Image image = {width, height, (u8 *)pixels, capacity, flags, {}};
    i32 result = canvas_adopt_scanned_image(canvas, &image);
    // A failed adoption leaves the buffer with this function, which must free it. After success it
    // belongs to the canvas.
    if (result != CANVAS_OK) mem_free(pixels);
    return result;
}

i32 canvas_replaced(CanvasState *canvas, bool *was_modified) {
    *was_modified = false;
    i32 result = canvas_reserve_shadows(canvas, canvas->image.width, canvas->image.height);
    if (result != CANVAS_OK) return result;
    committed_copy_sync(canvas);  // cannot fail: the slots were just reserved
    canvas->pending = empty_change_box();
    clear_undo_history(canvas);
    *was_modified = canvas_set_modified(canvas, false);
    // Clearing the modified flag does not advance the generation, so it is raised here for the new
    // picture.
    canvas->generation++;
    return CANVAS_OK;
}

bool canvas_set_modified(CanvasState *canvas, bool modified) {
    u8 value = modified ? 1 : 0;
    bool changed = canvas->modified != value;
    canvas->modified = value;
    // Counts on every call with true, even when the flag was already set, since each call stands
    // for another change of the pixels.
    if (modified) canvas->generation++;
    return changed;
}

void canvas_free(CanvasState *canvas) {
    clear_undo_history(canvas);
    dynarray_free(&canvas->history.records);
    dynarray_free(&canvas->history.redo);
    mem_free(canvas->image.pixels);
    // The tiles go before the slot array, which is the only way to reach them. Freeing that array
    // also frees the saved list.
    committed_copy_drop_tiles(&canvas->committed);
    mem_free(canvas->committed.tiles);
    mem_free(canvas->mask);
    *canvas = canvas_state_initial();
}
