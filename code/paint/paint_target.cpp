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
    i64 x0 = min_i64(x, context->previous_x), x1 = max_i64(x, context->previous_x);
    i64 y0 = min_i64(y, context->previous_y), y1 = max_i64(y, context->previous_y);
    repaint_canvas_rect(target, Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

u32 mark_canvas_modified(const PaintTarget *target) {
    return canvas_set_modified(target->canvas, true) ? (u32)PAINT_BECAME_MODIFIED : 0u;
}
