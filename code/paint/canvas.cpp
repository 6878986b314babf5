// The canvas record and its shadows. Every buffer is grown by allocating the
// new one before the old is released, so a refused allocation leaves the
// canvas exactly as it was.
#include "canvas.h"

#include <cstring>

#include "undo.h"


bool change_box_is_empty(const ChangeBox *box) {
    return box->min_x == INT64_MAX || box->min_y == INT64_MAX || box->max_x == INT64_MIN ||
           box->max_y == INT64_MIN;
}

void change_box_include(ChangeBox *box, i64 x0, i64 y0, i64 x1, i64 y1) {
    if (x0 < box->min_x) box->min_x = x0;
    if (y0 < box->min_y) box->min_y = y0;
    if (x1 > box->max_x) box->max_x = x1;
    if (y1 > box->max_y) box->max_y = y1;
}

bool canvas_byte_size(i64 width, i64 height, u64 *bytes) {
    if (width <= 0 || height <= 0) return false;
    u64 pixels;
    if (__builtin_mul_overflow((u64)width, (u64)height, &pixels)) return false;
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

i32 canvas_reserve_shadows(CanvasState *canvas, i64 width, i64 height) {
    u64 bytes;
    if (!canvas_byte_size(width, height, &bytes)) return CANVAS_BAD_SIZE;
    u64 mask_bytes = bytes / 4;
    u64 copy_capacity = canvas->committed.capacity, mask_capacity = canvas->mask_capacity;
    void *copy = nullptr, *mask = nullptr;
    if (bytes > canvas->committed.capacity) copy = alloc_power_of_two(bytes, &copy_capacity, false);
    if (mask_bytes > canvas->mask_capacity) mask = alloc_power_of_two(mask_bytes, &mask_capacity, true);
    bool copy_ok = copy || bytes <= canvas->committed.capacity;
    bool mask_ok = mask || mask_bytes <= canvas->mask_capacity;
    if (!copy_ok || !mask_ok) {
        mem_free(copy);
        mem_free(mask);
        return CANVAS_NO_MEMORY;
    }
    if (copy) {
        // The old contents may still be needed by a resize record in progress.
        CommittedCopy *c = &canvas->committed;
        if (c->pixels && c->width > 0 && c->height > 0)
            memcpy(copy, c->pixels, (size_t)(c->width * c->height * 4));
        mem_free(c->pixels);
        c->pixels = (u32 *)copy;
        c->capacity = copy_capacity;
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
        if (capacity > ((u64)1 << 62)) return CANVAS_BAD_SIZE;
        capacity *= 2;
    }
    void *p = mem_realloc(image->pixels, capacity);
    if (!p) return CANVAS_NO_MEMORY;
    image->pixels = (u8 *)p;
    image->capacity = capacity;
    return CANVAS_OK;
}

i32 canvas_resize_mask(CanvasState *canvas) {
    u64 bytes;
    if (!canvas_byte_size(canvas->image.width, canvas->image.height, &bytes)) return CANVAS_BAD_SIZE;
    if (bytes / 4 <= canvas->mask_capacity) return CANVAS_OK;
    u64 capacity;
    void *mask = alloc_power_of_two(bytes / 4, &capacity, true);
    if (!mask) return CANVAS_NO_MEMORY;
    mem_free(canvas->mask);
    canvas->mask = (u8 *)mask;
    canvas->mask_capacity = capacity;
    return CANVAS_OK;
}

i32 committed_copy_sync(CanvasState *canvas) {
    const Image *image = &canvas->image;
    u64 bytes;
    if (!canvas_byte_size(image->width, image->height, &bytes)) return CANVAS_BAD_SIZE;
    CommittedCopy *c = &canvas->committed;
    if (bytes > c->capacity) {
        u64 capacity;
        void *p = alloc_power_of_two(bytes, &capacity, false);
        if (!p) return CANVAS_NO_MEMORY;
        mem_free(c->pixels);
        c->pixels = (u32 *)p;
        c->capacity = capacity;
    }
    memcpy(c->pixels, image->pixels, (size_t)bytes);
    c->width = image->width;
    c->height = image->height;
    return CANVAS_OK;
}

void canvas_scan_transparency(CanvasState *canvas) {
    Image *image = &canvas->image;
    const u32 *p = canvas_pixels(canvas);
    i64 n = image->pixels ? image->width * image->height : 0;
    canvas->flags &= (u8)~CANVAS_TRANSPARENT;
    for (i64 i = 0; i < n; i++) {
        if ((p[i] >> 24) != 255) {
            canvas->flags |= CANVAS_TRANSPARENT;
            image->flags |= IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
            return;
        }
    }
}

void canvas_note_alpha(CanvasState *canvas, Rect r) {
    Image *image = &canvas->image;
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
    i32 result = canvas_reserve_shadows(canvas, image->width, image->height);
    if (result != CANVAS_OK) return result;
    mem_free(canvas->image.pixels);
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
    u8 flags = alpha == 255 ? 0
               : alpha == 0 ? IMAGE_HAS_TRANSPARENCY
                            : IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
    Image image = {width, height, (u8 *)pixels, capacity, flags, {}};
    i32 result = canvas_adopt_scanned_image(canvas, &image);
    if (result != CANVAS_OK) mem_free(pixels);
    return result;
}

i32 canvas_replaced(CanvasState *canvas, bool *was_modified) {
    *was_modified = false;
    i32 result = canvas_reserve_shadows(canvas, canvas->image.width, canvas->image.height);
    if (result != CANVAS_OK) return result;
    committed_copy_sync(canvas);  // cannot fail: the copy was just reserved
    canvas->pending = empty_change_box();
    clear_undo_history(canvas);
    *was_modified = canvas_set_modified(canvas, false);
    canvas->generation++;
    return CANVAS_OK;
}

bool canvas_set_modified(CanvasState *canvas, bool modified) {
    u8 value = modified ? 1 : 0;
    bool changed = canvas->modified != value;
    canvas->modified = value;
    if (modified) canvas->generation++;
    return changed;
}

void canvas_free(CanvasState *canvas) {
    clear_undo_history(canvas);
    dynarray_free(&canvas->history.records);
    dynarray_free(&canvas->history.redo);
    mem_free(canvas->image.pixels);
    mem_free(canvas->committed.pixels);
    mem_free(canvas->mask);
    *canvas = canvas_state_initial();
}
