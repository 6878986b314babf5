// The canvas side of copy, cut and paste. A copy works on a picture of its
// own, taken when the user copies: the clipboard may be read long after, when
// the canvas has moved on.
#include "paint/canvas_clipboard.h"

#include <cstring>

#include "foundation/log.h"
#include "paint/selection.h"

bool make_copy_picture(const CanvasState *canvas, const SelectionState *selection, Rect r, Image *out) {
    *out = Image{};
    // Under a floating picture lies only what it covers (or the hole a lift
    // left); the user means the picture itself.
    const Image *floating = selection_floating(selection) ? &selection->floating : nullptr;
    if (floating) r = Rect{0, 0, floating->width, floating->height};
    u64 bytes = 0;
    if (!image_bytes(r.w, r.h, &bytes)) return false;
    u64 capacity = next_power_of_two(bytes);
    u32 *pixels = (u32 *)mem_alloc_zeroed(capacity);
    if (!pixels) return false;
    u8 flags = 0;
    if (floating) {
        memcpy(pixels, floating->pixels, bytes);
    } else {
        const u32 *source = canvas_pixels(canvas);
        i64 cw = canvas->image.width;
        i64 x0 = max_i64(r.x, 0), y0 = max_i64(r.y, 0);
        i64 x1 = min_i64(r.x + r.w, cw), y1 = min_i64(r.y + r.h, canvas->image.height);
        for (i64 y = y0; y < y1; y++)
            for (i64 x = x0; x < x1; x++)
                if (canvas->mask[y * cw + x]) pixels[(y - r.y) * r.w + (x - r.x)] = source[y * cw + x];
    }
    for (u64 i = 0; i < bytes / 4; i++) {
        u32 alpha = pixels[i] >> 24;
        if (alpha != 255) flags |= IMAGE_HAS_TRANSPARENCY;
        if (alpha != 255 && alpha != 0) flags |= IMAGE_HAS_PARTIAL_ALPHA;
    }
    *out = Image{r.w, r.h, (u8 *)pixels, capacity, flags, {}};
    return true;
}

u32 cut_selected_pixels(PaintTarget *target, bool clear_mask) {
    // The lift already recorded the hole, so dropping the picture is the cut.
    if (selection_floating(target->selection)) return delete_selection(target, true);
    u32 effects = clear_selected_pixels(target);
    if (!(effects & PAINT_REFUSED) && clear_mask) {
        // A rectangle left around no selected pixels would still be drawn and
        // grabbed, so the setting takes both away.
        mask_clear_rect(target, target->tools->selection);
        target->tools->selection = Rect{0, 0, 0, 0};
        update_selection_screen_rect(target);
    }
    repaint_canvas_node(target);
    return effects;
}

// The selection before the paste goes without a trace: its mask, its
// rectangle and any floating picture, which is not stamped into the canvas.
static void drop_selection(PaintTarget *target) {
    SelectionState *s = target->selection;
    mask_clear_rect(target, target->tools->selection);
    s->flags &= (u8)~SELECTION_FLOATING;
    target->tools->selection = Rect{0, 0, 0, 0};
    s->screen = Rect{0, 0, 0, 0};
}

// The canvas pixel under a window point, converted as the pointer is.
static void canvas_point(const PaintTarget *target, i64 window_x, i64 window_y, i64 *x, i64 *y) {
    ViewState at = *target->view;
    at.pointer_window_x = window_x;
    at.pointer_window_y = window_y;
    update_pointer_canvas_position(&at, target->canvas);
    *x = at.pointer_canvas_x;
    *y = at.pointer_canvas_y;
}

// Start within lo .. hi (both included) so that size pixels fit, or lo
// when they cannot.
static i64 fit_start(i64 start, i64 size, i64 lo, i64 hi) {
    return max_i64(lo, min_i64(start, hi + 1 - size));
}

static void paste_position(PaintTarget *target, PasteAnchor anchor, i64 w, i64 h, i64 *x, i64 *y) {
    update_canvas_view(target->view, target->canvas, target->canvas_node);
    const Rect node = target->canvas_node;
    const i64 width = target->canvas->image.width, height = target->canvas->image.height;
    i64 x0, y0, x1, y1;
    canvas_point(target, node.x, node.y, &x0, &y0);
    canvas_point(target, node.x + node.w - 1, node.y + node.h - 1, &x1, &y1);
    x0 = clamp_i64(x0, 0, width - 1), x1 = clamp_i64(x1, x0, width - 1);
    y0 = clamp_i64(y0, 0, height - 1), y1 = clamp_i64(y1, y0, height - 1);
    *x = x0, *y = y0;
    if (anchor.at_point) canvas_point(target, anchor.window_x, anchor.window_y, x, y);
    *x = fit_start(*x, w, x0, x1);
    *y = fit_start(*y, h, y0, y1);
}

u32 paste_begin(PaintTarget *target, const Image *picture) {
    u64 bytes = 0;
    if (!picture->pixels || !image_bytes(picture->width, picture->height, &bytes) ||
        bytes > picture->capacity) {
        LOG_FAULT("A picture of %lld x %lld pixels cannot be pasted\n", (long long)picture->width,
                  (long long)picture->height);
        return PAINT_REFUSED;
    }
    drop_selection(target);
    return 0;
}

u32 paste_place(PaintTarget *target, Image *picture, PasteAnchor anchor) {
    reset_selection_tools(target);
    i64 x, y;
    paste_position(target, anchor, picture->width, picture->height, &x, &y);
    return place_floating_picture(target, picture, x, y);
}

u32 place_floating_picture(PaintTarget *target, Image *picture, i64 x, i64 y) {
    SelectionState *s = target->selection;
    mem_free(s->floating.pixels);
    s->floating = *picture;
    *picture = Image{};
    s->flags |= SELECTION_FLOATING;
    s->lift_history = -1;  // nothing on this canvas was lifted: undo drops the picture
    target->tools->selection = Rect{x, y, s->floating.width, s->floating.height};
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return PAINT_REPAINT_WINDOW;
}
