// The pan tool and the pan drag it shares with the middle button: the canvas
// point under the pointer at the press stays under the pointer.
#include "paint/dispatcher.h"
#include "paint/selection.h"
#include "ui/input_state.h"
#include "ui/node.h"

void pan_take_hold(void) {
    g_view.grab_target = GRAB_VIEW;
    g_dispatch.pan_start_x = g_view.pan_x;
    g_dispatch.pan_start_y = g_view.pan_y;
    g_dispatch.pan_press_x = interaction.pointer_window[0];
    g_dispatch.pan_press_y = interaction.pointer_window[1];
}

u32 pan_tool_event(PaintTarget *, const CanvasEventContext *, const InputEvent *e) {
    g_dispatch.cursor = CURSOR_MOVE;
    if (e->type == EVENT_BUTTON && e->button.button == BUTTON_LEFT && e->button.state == KEY_PRESSED) pan_take_hold();
    return 0;
}

static void follow_pointer(PaintTarget *target) {
    ViewState *view = target->view;
    f32 dx = f32(interaction.pointer_window[0] - g_dispatch.pan_press_x);
    f32 dy = f32(interaction.pointer_window[1] - g_dispatch.pan_press_y);
    view->pan_x = g_dispatch.pan_start_x - dx / view->zoom;
    view->pan_y = g_dispatch.pan_start_y - dy / view->zoom;
    update_pointer_canvas_position(view, target->canvas);
    update_canvas_view(view, target->canvas, target->canvas_node);
    update_pointer_position();
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
}

u32 pan_drag_event(PaintTarget *target, const CanvasEventContext *, const InputEvent *e) {
    g_dispatch.cursor = CURSOR_MOVE;
    if (e->type == EVENT_POINTER_MOVED) {
        follow_pointer(target);
        return 0;
    }
    if (e->type != EVENT_BUTTON || e->button.state != KEY_RELEASED) return 0;
    if (e->button.button == BUTTON_LEFT) {
        target->view->grab_target = GRAB_NOTHING;
    } else if (e->button.button == BUTTON_MIDDLE) {
        target->view->grab_target = GRAB_NOTHING;
        // Back from a pan the middle button borrowed.
        choose_tool(target->tools->last_tool, false);
    }
    return 0;
}
