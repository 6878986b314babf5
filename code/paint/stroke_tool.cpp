// The stroke tools as the canvas controller sees them: the stroke machine of
// stroke.cpp fed from the program's colours, settings and held keys.
#include "paint/tools.h"
#include "paint/undo.h"
#include "paint/canvas_view.h"

u32 stroke_tool_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e) {
    StrokeContext stroke = {};
    stroke.tool = target->tools->current_tool;
    stroke.settings = &target->tools->strokes;
    stroke.colour1 = color_to_pixel(target->colours->colour1);
    stroke.colour2 = color_to_pixel(target->colours->colour2);
    stroke.shift = context->shift;
    stroke.alt = context->alt;
    stroke.previous_x = context->previous_x;
    stroke.previous_y = context->previous_y;
    stroke.report = target->report;
    u32 result = stroke_event(target->canvas, target->view, target->stroke, &stroke, e);
    // Painted over, the last translucent pixels may be gone; the pixels
    // painted translucent turn the flag on as they are shown.
    if ((result & STROKE_COMMITTED) && (target->canvas->flags & CANVAS_TRANSPARENT))
        canvas_scan_transparency(target->canvas);
    if (target->overlay) target->overlay->tool_preview = target->stroke->preview;
    return (result & STROKE_BECAME_MODIFIED) ? (u32)PAINT_BECAME_MODIFIED : 0u;
}

void end_stroke(PaintTarget *target) {
    StrokeState *stroke = target->stroke;
    if (!stroke || !stroke->active) return;
    commit_pending_changes(target->canvas);
    stroke->active = 0;
    stroke->last_end_x = target->view->pointer_canvas_x;
    stroke->last_end_y = target->view->pointer_canvas_y;
    stroke->has_last_end = 1;
}
