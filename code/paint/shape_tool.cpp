// The shape tool: a line, rectangle or ellipse dragged from A to B in the
// brush size and the button's colour, shown live through the tool drag.
#include "paint/colours.h"
#include "paint/shape_raster.h"
#include "paint/shape_tool.h"
#include "paint/tool_drag.h"

// Plugs the shape rasterisers into the shared tool drag, which gets three callbacks through
// shape_drag: one constrains the dragged end, one gives the shape's area and one draws it into a
// picture. The area and the drawing each build their spec afresh from the drag and the tool
// options, so the two agree only while neither changes between the calls. The option setters alter
// the tool state and repaint nothing themselves.
static ShapeSpec spec_of(const PaintTarget *target, const ToolDrag *drag) {
    const ToolState *tools = target->tools;
    return ShapeSpec{drag->ax, drag->ay, drag->bx, drag->by, tools->shape_kind, (tools->shape_filled & 1) != 0,
                     (tools->shape_hard_edges & 1) != 0, tools->strokes.brush_size};
}

static Rect shape_area(const PaintTarget *target, const ToolDrag *drag) {
    const ShapeSpec spec = spec_of(target, drag);
    return shape_bounds(&spec);
}

static void render_shape(const PaintTarget *target, const ToolDrag *drag, Image *picture, Rect box) {
    const ShapeSpec spec = spec_of(target, drag);
    const WorkingColours *colours = target->colours;
    const u32 colour = color_to_pixel(drag->right_button ? colours->colour2 : colours->colour1);
    // One row of coverage is reused for the whole box. If it cannot be had, the picture stays as
    // it was.
    u8 *coverage = (u8 *)mem_alloc(u64(box.w));
    if (!coverage) return;
    const i64 width = target->canvas->image.width;
    // Blending starts from the canvas, not the picture, so drawing again does not pile up
    // translucent colour.
    const u32 *src = canvas_pixels(target->canvas);
    u32 *dst = (u32 *)picture->pixels;
    for (i64 y = box.y; y < box.y + box.h; y++) {
        shape_coverage(&spec, Rect{box.x, y, box.w, 1}, coverage);
        // The canvas's width also indexes the picture, so both need the same row length, and box
        // must lie inside them.
        const i64 row = y * width;
        for (i64 x = 0; x < box.w; x++)
            dst[row + box.x + x] = blend_covered(src[row + box.x + x], colour, coverage[x]);
    }
    mem_free(coverage);
}

static void constrain(const PaintTarget *target, i64 ax, i64 ay, i64 *bx, i64 *by) {
    constrain_shape(target->tools->shape_kind, ax, ay, bx, by);
}

static const DragTool shape_drag = {constrain, shape_area, render_shape};

u32 shape_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e) {
    return tool_drag_event(target, context, e, &shape_drag);
}

void set_shape_kind(ToolState *tools, u8 kind) {
    if (kind <= SHAPE_ELLIPSE) tools->shape_kind = kind;
}

void toggle_shape_filled(ToolState *tools) { tools->shape_filled ^= 1; }

void toggle_shape_hard_edges(ToolState *tools) { tools->shape_hard_edges ^= 1; }
