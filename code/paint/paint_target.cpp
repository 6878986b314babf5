// Helpers shared by the fill, selection, resize and colour operations.
#include "paint_target.h"

#include "paint/canvas_view.h"

u32 background_value(const PaintTarget *target) {
    if (target->canvas->flags & CANVAS_TRANSPARENT) return 0;
    return color_to_pixel(target->colours->colour2);
}

void repaint_canvas_node(const PaintTarget *target) { report_effects(target->report, PAINT_SHOW_CANVAS); }

void repaint_canvas_rect(const PaintTarget *target, Rect r) { report_changed(target->report, r); }

void show_pointer_square(const PaintTarget *target, const CanvasEventContext *context) {
    const ViewState *view = target->view;
    i64 x = view->pointer_canvas_x, y = view->pointer_canvas_y;
    if (target->overlay) target->overlay->tool_preview = Rect{x, y, 1, 1};
    // Its old and new places, not the span between them, which after a jump
    // of the pointer can be most of the picture.
    repaint_canvas_rect(target, Rect{context->previous_x, context->previous_y, 1, 1});
    repaint_canvas_rect(target, Rect{x, y, 1, 1});
}

u32 mark_canvas_modified(const PaintTarget *target) {
    return canvas_set_modified(target->canvas, true) ? (u32)PAINT_BECAME_MODIFIED : 0u;
}
