// The gradient tool as the canvas controller sees it: a drag with either
// button, shown live through the tool drag and committed on release.
#include "paint/colours.h"
#include "paint/gradient_tool.h"
#include "paint/tool_drag.h"

// The left button runs from colour 1 to colour 2, the right one back; the
// transparent end is the start colour with alpha 0.
static GradientSpec spec_of(const PaintTarget *target, const ToolDrag *drag) {
    const u32 c1 = color_to_pixel(target->colours->colour1), c2 = color_to_pixel(target->colours->colour2);
    GradientSpec spec{drag->ax, drag->ay, drag->bx, drag->by, drag->right_button ? c2 : c1,
                      drag->right_button ? c1 : c2, target->tools->gradient_mode};
    if (target->tools->gradient_transparent & 1) spec.end = spec.start & 0x00FFFFFFu;
    return spec;
}

static void render_gradient(const PaintTarget *target, const ToolDrag *drag, Image *picture, Rect box) {
    const GradientSpec spec = spec_of(target, drag);
    const CanvasState *canvas = target->canvas;
    const i64 width = canvas->image.width;
    const bool masked = has_selection(target->tools) && canvas->mask;
    const u32 *src = canvas_pixels(canvas);
    u32 *dst = (u32 *)picture->pixels;
    for (i64 y = box.y; y < box.y + box.h; y++) {
        const i64 row = y * width;
        gradient_row(&spec, y, box.x, box.x + box.w, src + row, dst + row, masked ? canvas->mask + row : nullptr);
    }
}

// The selection's pixels when there is a selection, else the whole canvas.
static Rect gradient_area(const PaintTarget *target, const ToolDrag *) {
    const Image *image = &target->canvas->image;
    const Rect whole{0, 0, image->width, image->height};
    return has_selection(target->tools) ? rect_intersect(whole, target->tools->selection) : whole;
}

static void snap(const PaintTarget *, i64 ax, i64 ay, i64 *bx, i64 *by) { snap_to_15_degrees(ax, ay, bx, by); }

static const DragTool gradient_drag = {snap, gradient_area, render_gradient};

u32 gradient_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e) {
    return tool_drag_event(target, context, e, &gradient_drag);
}
