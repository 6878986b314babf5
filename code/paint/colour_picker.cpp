// The colour picker: while a button is held the canvas pixel under the
// pointer becomes Colour 1 (left) or Colour 2 (right), moves included, so
// dragging over the picture samples it continuously.
#include "paint/colour_ops.h"
#include "paint/tools.h"

static bool same_colour(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

static bool pixel_under_pointer(const PaintTarget *target, u32 *pixel) {
    const CanvasState *canvas = target->canvas;
    i64 x = target->view->pointer_canvas_x, y = target->view->pointer_canvas_y;
    if (x < 0 || y < 0 || x >= canvas->image.width || y >= canvas->image.height) return false;
    *pixel = canvas_pixels(canvas)[y * canvas->image.width + x];
    return true;
}

static u32 pick(PaintTarget *target, const CanvasEventContext *context) {
    WorkingColours *colours = target->colours;
    Colour *into = context->left_button    ? &colours->colour1
                   : context->right_button ? &colours->colour2
                                           : nullptr;
    u32 pixel;
    if (!into || !pixel_under_pointer(target, &pixel)) return 0;
    Colour picked = pixel_to_color(pixel);
    if (same_colour(*into, picked)) return 0;
    *into = picked;
    return PAINT_SAVE_STATE | PAINT_SHOW_COLOURS;
}

u32 colour_picker_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e) {
    u32 effects = pick(target, context);
    if (e->type == EVENT_POINTER_MOVED) show_pointer_square(target, context);
    // The read-out is rebuilt at every event so it follows the pointer.
    const ViewState *view = target->view;
    report_readout(target->report, READOUT_COLOUR_PICK, view->pointer_window_x, view->pointer_window_y);
    return effects;
}
