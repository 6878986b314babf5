// The stroke tools as the dispatcher sees them: the stroke machine of
// stroke.cpp fed from the program's colours, settings and held keys.
#include "paint/dispatcher.h"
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
    stroke.canvas_node = target->canvas_node;
    u32 result = stroke_event(target->canvas, target->view, &g_stroke, &stroke, e);
    if (target->overlay) target->overlay->tool_preview = g_stroke.preview;
    return (result & STROKE_BECAME_MODIFIED) ? (u32)PAINT_BECAME_MODIFIED : 0u;
}

void end_stroke(void) {
    if (!g_stroke.active) return;
    commit_pending_changes(&g_canvas);
    g_stroke.active = 0;
    g_stroke.last_end_x = g_view.pointer_canvas_x;
    g_stroke.last_end_y = g_view.pointer_canvas_y;
}
