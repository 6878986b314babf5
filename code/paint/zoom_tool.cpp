// The zoom tool: left press zooms in, right press zooms out, at the pointer
// unless zoom_center_on_window keeps the view centre.
#include "paint/selection.h"
#include "paint/tools.h"

u32 zoom_tool_event(PaintTarget *target, const CanvasEventContext *, const InputEvent *e) {
    if (e->type != EVENT_BUTTON || e->button.state != KEY_PRESSED) return 0;
    bool in = e->button.button == BUTTON_LEFT;
    if (!in && e->button.button != BUTTON_RIGHT) return 0;
    ViewState *view = target->view;
    if (view->zoom_center_on_window) (in ? zoom_step_in : zoom_step_out)(view);
    else (in ? zoom_in_at_pointer : zoom_out_at_pointer)(view, target->canvas_node);
    update_canvas_view(view, target->canvas, target->canvas_node);
    update_pointer_canvas_position(view, target->canvas);
    update_selection_screen_rect(target);
    return PAINT_VIEW_MOVED | PAINT_SHOW_CANVAS | PAINT_SHOW_CANVAS_ZOOM;
}
