// The brush stamp: a square of the stroke colour. A translucent colour is
// laid over the canvas as it was before the stroke, so overlapping stamps of
// one stroke never darken each other.
#include "stroke.h"

static void store_box(CanvasState *canvas, Rect box, u32 colour) {
    u32 *pixels = canvas_pixels(canvas);
    for (i64 y = box.y; y < box.y + box.h; y++) {
        u32 *row = pixels + y * canvas->image.width;
        for (i64 x = box.x; x < box.x + box.w; x++) row[x] = colour;
    }
}

static void blend_box_from_committed(CanvasState *canvas, Rect box, u32 colour) {
    u32 *pixels = canvas_pixels(canvas);
    for (i64 y = box.y; y < box.y + box.h; y++) {
        u32 *row = pixels + y * canvas->image.width;
        for (i64 x = box.x, end; x < box.x + box.w; x = end) {
            const u32 *before = committed_run(canvas, x, y, box.x + box.w, &end);
            for (i64 i = x; i < end; i++) row[i] = paint_blend(before[i - x], colour);
        }
    }
}

void brush_stamp(const StampContext *context, i64 x, i64 y) {
    Rect box;
    if (!stamp_box(context, x, y, &box)) return;
    u32 alpha = context->colour >> 24;
    if (context->replace_alpha || alpha == 255)
        store_box(context->canvas, box, context->colour);
    else if (alpha != 0)
        blend_box_from_committed(context->canvas, box, context->colour);
}
