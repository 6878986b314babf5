// The eraser stamp. The left button clears alpha on a canvas that has
// transparency (ALT restores it) and paints Colour 2 on one that has none;
// the right button replaces Colour 1 by Colour 2.
#include "stroke.h"

typedef u32 (*ErasePixelFn)(u32 pixel, const StampContext *context);

static u32 replace_colour(u32 pixel, const StampContext *context) {
    return pixel == context->colour1 ? context->colour2 : pixel;
}

// The colour channels stay, so ALT brings erased pixels back.
static u32 set_alpha(u32 pixel, const StampContext *context) {
    return (pixel & 0x00FFFFFFu) | (context->alt ? 0xFF000000u : 0);
}

static u32 paint_colour2(u32, const StampContext *context) { return context->colour2; }

void eraser_stamp(const StampContext *context, i64 x, i64 y) {
    Rect box;
    if (!stamp_box(context, x, y, &box)) return;
    CanvasState *canvas = context->canvas;
    ErasePixelFn erase = context->right_button                  ? replace_colour
                         : (canvas->flags & CANVAS_TRANSPARENT) ? set_alpha
                                                                 : paint_colour2;
    u32 *pixels = canvas_pixels(canvas);
    for (i64 row = box.y; row < box.y + box.h; row++) {
        u32 *p = pixels + row * canvas->image.width;
        for (i64 column = box.x; column < box.x + box.w; column++) p[column] = erase(p[column], context);
    }
}
