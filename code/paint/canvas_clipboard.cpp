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

// The canvas pixel under the node's top-left corner, converted as the pointer
// is, so the picture lands exactly where the visible canvas begins.
static void paste_position(PaintTarget *target, i64 *x, i64 *y) {
    update_canvas_view(target->view, target->canvas, target->canvas_node);
    ViewState corner = *target->view;
    corner.pointer_window_x = target->canvas_node.x;
    corner.pointer_window_y = target->canvas_node.y;
    update_pointer_canvas_position(&corner, target->canvas);
    *x = max_i64(corner.pointer_canvas_x, 0);
    *y = max_i64(corner.pointer_canvas_y, 0);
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

u32 paste_place(PaintTarget *target, Image *picture) {
    reset_selection_tools(target);
    i64 x, y;
    paste_position(target, &x, &y);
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
