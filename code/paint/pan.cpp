// The pan tool and the pan drag it shares with the middle button: the canvas
// point under the pointer at the press stays under the pointer.
#include "paint/selection.h"
#include "paint/tools.h"

u32 pan_tool_event(PaintTarget *target, const CanvasEventContext *, const InputEvent *e) {
    report_cursor(target->report, CURSOR_MOVE);
    if (e->type == EVENT_BUTTON && e->button.button == BUTTON_LEFT && e->button.state == KEY_PRESSED)
        target->view->grab_target = GRAB_VIEW;
    return 0;
}

static void follow_pointer(PaintTarget *target, const CanvasEventContext *context) {
    ViewState *view = target->view;
    f32 dx = f32(view->pointer_window_x - context->pan_press_x);
    f32 dy = f32(view->pointer_window_y - context->pan_press_y);
    view->pan_x = context->pan_start_x - dx / view->zoom;
    view->pan_y = context->pan_start_y - dy / view->zoom;
    update_canvas_view(view, target->canvas, target->canvas_node);
    update_pointer_canvas_position(view, target->canvas);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
}

u32 pan_drag_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e) {
    report_cursor(target->report, CURSOR_MOVE);
    if (e->type == EVENT_POINTER_MOVED) {
        follow_pointer(target, context);
        return PAINT_VIEW_MOVED;
    }
    if (e->type != EVENT_BUTTON || e->button.state != KEY_RELEASED) return 0;
    if (e->button.button == BUTTON_LEFT) {
        target->view->grab_target = GRAB_NOTHING;
    } else if (e->button.button == BUTTON_MIDDLE) {
        target->view->grab_target = GRAB_NOTHING;
        // Back from a pan the middle button borrowed.
        if (target->report) target->report->tool_request = target->tools->last_tool;
    }
    return 0;
}
