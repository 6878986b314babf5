// The selection's operations on the mask, the canvas and the floating
// picture. The mask covers the whole canvas, the rectangle may not (a moved
// or pasted floating picture can reach past the edges), so every access to
// mask or canvas goes through the rectangle clipped to the canvas.
#include "selection.h"

#include <cstring>

#include "foundation/log.h"
#include "paint/canvas_view.h"
#include "ui/render.h"
#include "resize.h"
#include "transform.h"
#include "undo.h"


static Rect clip_to_canvas(const CanvasState *canvas, Rect r) {
    return rect_intersect(r, Rect{0, 0, canvas->image.width, canvas->image.height});
}

static void empty_rect(Rect *r) { *r = Rect{0, 0, 0, 0}; }

static i64 screen_size(const ViewState *view, i64 l) {
    if (view->zoom > 1) return l * view->multiplier;
    if (view->zoom < 1) return l / view->divisor;
    return l;
}

void place_selection_on_screen(PaintTarget *target) {
    const ViewState *view = target->view;
    const Rect &r = target->tools->selection;
    SelectionState *s = target->selection;
    f32 z = view->zoom;
    s->screen = Rect{truncate_to_i64((f32)r.x * z + (f32)view->origin_x),
                     truncate_to_i64((f32)r.y * z + (f32)view->origin_y), screen_size(view, r.w), screen_size(view, r.h)};
    place_transform_handles(target);
    if (CanvasOverlay *o = target->overlay) {
        o->floating = selection_floating(s) ? &s->floating : nullptr;
        o->frame = s->transform.shown ? &s->transform.frame : nullptr;
        o->floating_screen = s->screen;
        o->drag_rect = s->drag;
    }
}

void update_selection_screen_rect(PaintTarget *target) {
    place_selection_on_screen(target);
    report_effects(target->report, PAINT_SHOW_SELECTION);
}

static void write_mask(PaintTarget *target, Rect r, u8 value) {
    CanvasState *canvas = target->canvas;
    Rect c = clip_to_canvas(canvas, r);
    for (i64 y = c.y; y < c.y + c.h; y++) memset(canvas->mask + y * canvas->image.width + c.x, value, (size_t)c.w);
}


// Bytes outside the rectangle are stale (ESC and DELETE empty the rectangle
// and leave the mask), not selected. A rectangle grown to hold a second one
// takes them in, so the part of it that neither rectangle covered is cleared
// before it counts as the selection.
static void clear_stale_mask(PaintTarget *target, Rect grown, Rect old, Rect added) {
    CanvasState *canvas = target->canvas;
    Rect c = clip_to_canvas(canvas, grown);
    for (i64 y = c.y; y < c.y + c.h; y++) {
        u8 *row = canvas->mask + y * canvas->image.width;
        for (i64 x = c.x; x < c.x + c.w; x++)
            if (!rect_contains(old, x, y) && !rect_contains(added, x, y)) row[x] = 0;
    }
}

void mask_add_rect(PaintTarget *target, Rect r) {
    write_mask(target, r, 1);
    Rect *s = &target->tools->selection;
    if (rect_empty(*s)) {
        *s = r;
    } else {
        i64 x0 = min_i64(s->x, r.x), y0 = min_i64(s->y, r.y);
        i64 x1 = max_i64(s->x + s->w, r.x + r.w), y1 = max_i64(s->y + s->h, r.y + r.h);
        Rect grown = {x0, y0, x1 - x0, y1 - y0};
        clear_stale_mask(target, grown, *s, r);
        *s = grown;
    }
    if (rect_empty(*s)) empty_rect(s);
}

void mask_clear_rect(PaintTarget *target, Rect r) { write_mask(target, r, 0); }

static bool row_selected(const CanvasState *canvas, i64 y, i64 x0, i64 x1) {
    const u8 *m = canvas->mask + y * canvas->image.width;
    for (i64 x = x0; x < x1; x++)
        if (m[x]) return true;
    return false;
}

// Trimming the rectangle side by side ends at the bounding box of the
// selected pixels inside it; mask bytes off the canvas count as unselected.
void shrink_selection_to_mask(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    Rect *s = &target->tools->selection;
    Rect c = clip_to_canvas(canvas, *s);
    i64 x0 = INT64_MAX, y0 = INT64_MAX, x1 = INT64_MIN, y1 = INT64_MIN;
    for (i64 y = c.y; y < c.y + c.h; y++) {
        if (!row_selected(canvas, y, c.x, c.x + c.w)) continue;
        const u8 *m = canvas->mask + y * canvas->image.width;
        i64 first = c.x, last = c.x + c.w - 1;
        while (!m[first]) first++;
        while (!m[last]) last--;
        x0 = min_i64(x0, first), x1 = max_i64(x1, last);
        y0 = min_i64(y0, y), y1 = max_i64(y1, y);
    }
    if (x0 > x1) empty_rect(s);
    else *s = Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

// Pixel changes in a canvas rectangle as one undo step. The old pixels are
// recorded before anything changes, so a refused record leaves the canvas
// alone.
static bool record_before_change(CanvasState *canvas, Rect c) {
    commit_pending_changes(canvas);
    return push_pixel_record(canvas, c.x, c.y, c.w, c.h, false) == UNDO_OK;
}

static void clear_masked(PaintTarget *target, Rect c) {
    CanvasState *canvas = target->canvas;
    u32 value = background_value(target), *pixels = canvas_pixels(canvas);
    i64 w = canvas->image.width;
    for (i64 y = c.y; y < c.y + c.h; y++)
        for (i64 x = c.x; x < c.x + c.w; x++)
            if (canvas->mask[y * w + x]) pixels[y * w + x] = value;
}

u32 clear_selected_pixels(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    Rect c = clip_to_canvas(canvas, target->tools->selection);
    if (rect_empty(c)) return 0;
    if (!record_before_change(canvas, c)) return PAINT_REFUSED;
    clear_masked(target, c);
    // A translucent Colour 2 left behind.
    canvas_note_alpha(canvas, c);
    return mark_canvas_modified(target);
}

// The floating buffer is reused when it is large enough, else grown to the
// next power of two; the old one stays until the new one exists.
bool selection_reserve_floating(Image *floating, i64 w, i64 h) {
    u64 bytes;
    if (!image_bytes(w, h, &bytes)) return false;
    if (bytes > floating->capacity) {
        u64 capacity = next_power_of_two(bytes);
        void *p = mem_alloc(capacity);
        if (!p) return false;
        mem_free(floating->pixels);
        floating->pixels = (u8 *)p;
        floating->capacity = capacity;
    }
    return true;
}

// The mask bytes of the lifted rectangle, for an undo that puts the
// selection back where it was; bytes off the canvas count as unselected.
static bool remember_lift(SelectionState *s, const CanvasState *canvas, Rect r) {
    u64 bytes = (u64)r.w * (u64)r.h;
    if (bytes > s->lift_mask_capacity) {
        u8 *p = (u8 *)mem_alloc(next_power_of_two(bytes));
        if (!p) return false;
        mem_free(s->lift_mask);
        s->lift_mask = p;
        s->lift_mask_capacity = next_power_of_two(bytes);
    }
    memset(s->lift_mask, 0, (size_t)bytes);
    Rect c = clip_to_canvas(canvas, r);
    i64 w = canvas->image.width;
    for (i64 y = c.y; y < c.y + c.h; y++)
        memcpy(s->lift_mask + (y - r.y) * r.w + (c.x - r.x), canvas->mask + y * w + c.x, (size_t)c.w);
    s->lift_rect = r;
    return true;
}

u32 lift_selection(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    SelectionState *s = target->selection;
    Rect r = target->tools->selection, c = clip_to_canvas(canvas, r);
    if (rect_empty(r) || selection_floating(s)) return 0;
    forget_transform(s);
    if (!selection_reserve_floating(&s->floating, r.w, r.h)) {
        LOG_FAULT("Cannot lift a selection of %lld x %lld pixels\n", (long long)r.w, (long long)r.h);
        return PAINT_REFUSED;
    }
    if (!remember_lift(s, canvas, r)) {
        LOG_FAULT("Cannot lift a selection of %lld x %lld pixels\n", (long long)r.w, (long long)r.h);
        return PAINT_REFUSED;
    }
    if (!rect_empty(c)) {
        commit_pending_changes(canvas);
        s->lift_history = canvas->history.records.length;
        if (push_pixel_record(canvas, c.x, c.y, c.w, c.h, false) != UNDO_OK) return PAINT_REFUSED;
    } else {
        s->lift_history = -1;
    }
    Image *f = &s->floating;
    f->width = r.w;
    f->height = r.h;
    f->flags = IMAGE_HAS_TRANSPARENCY | IMAGE_HAS_PARTIAL_ALPHA;
    u32 *out = (u32 *)f->pixels;
    memset(out, 0, (size_t)(r.w * r.h * 4));
    const u32 *pixels = canvas_pixels(canvas);
    i64 w = canvas->image.width;
    for (i64 y = c.y; y < c.y + c.h; y++)
        for (i64 x = c.x; x < c.x + c.w; x++)
            if (canvas->mask[y * w + x]) out[(y - r.y) * r.w + (x - r.x)] = pixels[y * w + x];
    s->flags |= SELECTION_FLOATING;
    u32 effects = 0;
    if (!rect_empty(c)) {
        clear_masked(target, c);
        canvas_note_alpha(canvas, c);
        effects = mark_canvas_modified(target);
    }
    mask_clear_rect(target, r);
    update_selection_screen_rect(target);
    return effects;
}

u32 anchor_selection(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    SelectionState *s = target->selection;
    const Rect &r = target->tools->selection;
    const Image *f = &s->floating;
    Rect c = clip_to_canvas(canvas, Rect{r.x, r.y, f->width, f->height});
    if (!selection_floating(s) || rect_empty(c)) return 0;
    // A move is one undo step: the stamp joins the lift's record and what
    // was done to the piece since. Anchoring goes ahead without an undo
    // record: dropping the picture would lose more.
    commit_pending_changes(canvas);
    bool recorded = push_pixel_record(canvas, c.x, c.y, c.w, c.h, false) == UNDO_OK;
    if (recorded && s->lift_history >= 0) join_records_since(canvas, s->lift_history);
    if (!recorded) LOG_FAULT("Anchoring a selection that cannot be undone\n");
    u32 *pixels = canvas_pixels(canvas);
    const u32 *source = (const u32 *)f->pixels;
    i64 w = canvas->image.width;
    for (i64 y = c.y; y < c.y + c.h; y++) {
        const u32 *row = source + (y - r.y) * f->width + (c.x - r.x);
        u32 *out = pixels + y * w;
        for (i64 x = 0; x < c.w; x++) out[c.x + x] = blend_pixel(out[c.x + x], row[x]);
    }
    // A translucent picture stamped.
    canvas_note_alpha(canvas, c);
    return mark_canvas_modified(target);
}

u32 deselect(PaintTarget *target) {
    u32 effects = anchor_selection(target);
    const Rect &r = target->tools->selection;
    // Without a rectangle every set byte is stale; a new fill or freehand
    // selection would take them in with the box it grows to.
    const Image &image = target->canvas->image;
    mask_clear_rect(target, rect_empty(r) ? Rect{0, 0, image.width, image.height} : r);
    target->selection->flags &= (u8)~SELECTION_FLOATING;
    forget_transform(target->selection);
    empty_rect(&target->tools->selection);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects;
}

u32 select_all(PaintTarget *target) {
    // A floating picture is drawn at the rectangle: growing the rectangle
    // under it would move it, so it is anchored first.
    u32 effects = selection_floating(target->selection) ? deselect(target) : 0;
    mask_add_rect(target, Rect{0, 0, target->canvas->image.width, target->canvas->image.height});
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects;
}

u32 empty_selection_rect(PaintTarget *target) {
    // Emptying the rectangle of a floating selection would lose its picture.
    if (selection_floating(target->selection)) return deselect(target);
    empty_rect(&target->tools->selection);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return 0;
}

u32 invert_selection(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    Rect *s = &target->tools->selection;
    if (rect_empty(*s) || selection_floating(target->selection)) return 0;
    Rect old = clip_to_canvas(canvas, *s);
    i64 w = canvas->image.width, h = canvas->image.height;
    // Bytes outside the old rectangle are stale, not selected: they become selected.
    for (i64 y = 0; y < h; y++) {
        u8 *m = canvas->mask + y * w;
        bool inside_rows = y >= old.y && y < old.y + old.h;
        for (i64 x = 0; x < w; x++) {
            bool inside = inside_rows && x >= old.x && x < old.x + old.w;
            m[x] = inside ? (u8)(m[x] ? 0 : 1) : 1;
        }
    }
    *s = Rect{0, 0, w, h};
    shrink_selection_to_mask(target);
    update_selection_screen_rect(target);
    return PAINT_REPAINT_WINDOW;
}

u32 nudge_selection(PaintTarget *target, i64 dx, i64 dy, bool copy) {
    Rect *s = &target->tools->selection;
    if (rect_empty(*s)) return 0;
    u32 effects = 0;
    if (!selection_floating(target->selection)) {
        effects |= lift_selection(target);
        if (effects & PAINT_REFUSED) return effects;
    }
    if (copy) effects |= anchor_selection(target);
    s->x += dx;
    s->y += dy;
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects | PAINT_REPAINT_WINDOW;
}

u32 delete_selection(PaintTarget *target, bool remove_rect) {
    SelectionState *s = target->selection;
    u32 effects = 0;
    if (selection_floating(s)) {
        // The lift already recorded the hole; the picture itself goes, and
        // with it the rectangle, whose mask the lift cleared.
        s->flags &= (u8)~SELECTION_FLOATING;
        forget_transform(s);
        empty_rect(&target->tools->selection);
    } else {
        effects = clear_selected_pixels(target);
        if (remove_rect && !(effects & PAINT_REFUSED)) empty_rect(&target->tools->selection);
    }
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects;
}

// The lifted selection back where it was, its mask bytes as they were.
static void restore_lifted_selection(PaintTarget *target) {
    SelectionState *s = target->selection;
    CanvasState *canvas = target->canvas;
    Rect r = s->lift_rect, c = clip_to_canvas(canvas, r);
    i64 w = canvas->image.width;
    for (i64 y = c.y; y < c.y + c.h; y++)
        memcpy(canvas->mask + y * w + c.x, s->lift_mask + (y - r.y) * r.w + (c.x - r.x), (size_t)c.w);
    target->tools->selection = r;
}

u32 undo_step(PaintTarget *target) {
    SelectionState *s = target->selection;
    if (!selection_floating(s)) return undo_canvas(target);
    // A floating picture goes back to before its lift in one step, whatever
    // nudges, copies and turns came between; a pasted one is dropped. What
    // was undone cannot be redone: without the piece it would leave a hole.
    u32 effects = PAINT_REPAINT_WINDOW;
    const DynArray &records = target->canvas->history.records;
    bool lifted = s->lift_history >= 0 && records.length > s->lift_history;
    while (lifted && records.length > s->lift_history) {
        i64 before = records.length;
        effects |= undo_canvas(target);
        if (records.length == before) break;
    }
    if (lifted) drop_redo_steps(target->canvas);
    s->flags &= (u8)~SELECTION_FLOATING;
    s->body_grabbed = 0;
    forget_transform(s);
    if (lifted) restore_lifted_selection(target);
    else empty_rect(&target->tools->selection);
    s->lift_history = -1;
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects;
}
