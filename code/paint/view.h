// The view that maps the canvas into the CANVAS node: zoom, pan, the integer
// screen mapping, pointer conversion, zoom steps and fit, and the eight
// canvas handles. Callers pass the CANVAS node's layout rectangle.
#pragma once
#include "canvas.h"

// The zoom from which the pixel grid is drawn.
static const f32 PIXEL_GRID_ZOOM = 8;

enum { CANVAS_HANDLE_SIZE = 14, CANVAS_HANDLE_FIRST = 3, CANVAS_HANDLE_COUNT = 8 };

// Handle numbers, also used as grab targets.
enum : u8 {
    HANDLE_TOP_LEFT = 3, HANDLE_TOP = 4, HANDLE_TOP_RIGHT = 5, HANDLE_LEFT = 6,
    HANDLE_RIGHT = 7, HANDLE_BOTTOM_LEFT = 8, HANDLE_BOTTOM = 9, HANDLE_BOTTOM_RIGHT = 10,
};
// What the pointer is over or has taken hold of.
enum : u8 { GRAB_NOTHING = 0, GRAB_VIEW = 1, GRAB_SELECTION_BODY = 11 };
// The floating picture's transform handles: GRAB_TRANSFORM_FIRST + handle.
enum : u8 { GRAB_TRANSFORM_FIRST = 12, GRAB_TRANSFORM_LAST = 20 };

struct CanvasHandle {
    u8 visible;  // bit 0
    i64 x, y, w, h;  // window pixels
};

struct ViewState {
    f32 zoom;        // screen pixels per canvas pixel
    i64 multiplier;  // round(zoom): the integer scale above 1
    i64 divisor;     // round(1 / zoom): the integer scale below 1
    f32 pan_x, pan_y;  // view centre minus canvas centre, canvas pixels
    i64 origin_x, origin_y;  // window position of canvas pixel (0, 0)
    i64 screen_w, screen_h;  // the whole canvas on screen
    i64 pointer_window_x, pointer_window_y;
    i64 pointer_canvas_x, pointer_canvas_y;
    DynArray zoom_levels;  // f32, ascending
    u8 zoom_center_on_window;
    u8 pixel_grid;  // bit 0: the user wants the grid between pixels (shown from PIXEL_GRID_ZOOM on)
    u8 hover_target, grab_target;
    CanvasHandle handles[CANVAS_HANDLE_COUNT];  // handle number minus CANVAS_HANDLE_FIRST
};

constexpr ViewState view_state_initial(void) {
    ViewState v{};
    v.zoom = 1;
    v.multiplier = 1;
    v.divisor = 1;
    return v;
}

// The program's one view.
extern const ViewState &g_view;  // a field of the paint document

// The 31 default factors, 1/256 to 512, into a table with room for 64.
// False when the table cannot be created.
bool install_default_zoom_levels(DynArray *levels);

static inline CanvasHandle *canvas_handle(ViewState *view, u8 number) {
    return &view->handles[number - CANVAS_HANDLE_FIRST];
}

// Origin, canvas screen size and handles for the node; the selection's
// screen rectangle is the selection's to recompute afterwards.
void update_canvas_view(ViewState *view, const CanvasState *canvas, Rect node);
void place_canvas_handles(ViewState *view, Rect node);

// A canvas rectangle in window pixels, clipped to the node (w = h = 0 when
// nothing is left).
Rect canvas_rect_on_screen(const ViewState *view, Rect node, Rect r);

void update_pointer_canvas_position(ViewState *view, const CanvasState *canvas);

void set_zoom_level(ViewState *view, f32 level);
void zoom_step_in(ViewState *view);
void zoom_step_out(ViewState *view);
void zoom_in_at_pointer(ViewState *view, Rect node);
void zoom_out_at_pointer(ViewState *view, Rect node);
void zoom_to_fit(ViewState *view, const CanvasState *canvas, Rect node);
void zoom_reset(ViewState *view);

// What a turn of the wheel does to the view; which one a turn means (its axis,
// the modifiers, the settings) is the caller's rule.
enum WheelMove : u8 { WHEEL_ZOOM, WHEEL_PAN_VERTICAL, WHEEL_PAN_HORIZONTAL };

// A turn over the canvas, steps > 0 away from the user (up, or left on a
// horizontal wheel): a zoom step in (at the pointer, or the view centre with
// zoom_center_on_window) or out, or a pan by 15% of the view per step that
// shows more of the top or left; a touchpad's fractions of a step pan by as
// much. The view is brought up to date; marking the CANVAS and CANVAS_ZOOM
// nodes dirty is the caller's.
void canvas_wheel(ViewState *view, const CanvasState *canvas, Rect node, f32 steps, WheelMove move);
