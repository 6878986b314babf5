// View transform of the canvas. Canvas pixels map to screen pixels through
// integers only: above zoom 1 each canvas pixel is an m x m block, below it
// each screen pixel stands for d x d canvas pixels.
#include "view.h"

#include "ui/ui_scale.h"

// Turns a zoom factor and a pan into the integers that place the canvas in its node, and converts
// rectangles and the pointer between the two. set_zoom_level keeps zoom, multiplier and divisor in
// step; update_canvas_view then derives origin, screen size and handles from them, the pan and the
// image size. The zoom steps and zoom_to_fit touch only the scale and the pan, so
// update_canvas_view has to run before origin and handles match again. canvas_wheel goes through
// that whole sequence itself.
static const f32 DEFAULT_ZOOM_LEVELS[] = {
    1.f / 256, 1.f / 192, 1.f / 128, 1.f / 96, 1.f / 64, 1.f / 48, 1.f / 32, 1.f / 24,
    1.f / 16,  1.f / 8,   1.f / 6,   1.f / 4,  1.f / 3,  1.f / 2,  1,         2,
    3,         4,         6,         8,        12,       16,       24,        32,
    48,        64,        96,        128,      192,      256,      512,
};
static_assert(sizeof DEFAULT_ZOOM_LEVELS / sizeof(f32) == 31, "31 zoom levels");

bool install_default_zoom_levels(DynArray *levels) {
    // A table that already has storage is reused and refilled, so a second call does not add the
    // levels twice.
    if (!levels->data && !dynarray_create(levels, sizeof(f32), 64)) return false;
    levels->length = 0;
    for (f32 level : DEFAULT_ZOOM_LEVELS)
        if (dynarray_push(levels, sizeof(f32), &level) < 0) return false;
    return true;
}

// Settings may bring any factor; beyond these the mapping would overflow, and
// a cast of an out-of-range float is undefined, so both are held in range.
static const f64 COORDINATE_LIMIT = 4.0e18;
static const i64 SCALE_LIMIT = (i64)1 << 20;

static i64 truncate_f64(f64 v) {
    // NaN fails both range tests below and would reach the cast, so it is caught first and becomes
    // 0.
    if (v != v) return 0;
    if (v > COORDINATE_LIMIT) return (i64)COORDINATE_LIMIT;
    if (v < -COORDINATE_LIMIT) return -(i64)COORDINATE_LIMIT;
    return (i64)v;
}

// The addend is the largest f32 below one half. With 0.5f itself, 0.49999997f would sum to 1 and
// round up; this way it gives 0, while 2.5f still gives 3.
static i64 round_f32(f32 v) { return truncate_f64((f64)(v + (v < 0 ? -0.49999997f : 0.49999997f))); }
static i64 round_f64(f64 v) { return truncate_f64(v + (v < 0 ? -0.49999999999999994 : 0.49999999999999994)); }

// Both scales are used as divisors, so neither may be 0. Zoom 0.25 rounds to multiplier 0 and is
// raised to 1.
static i64 scale_in_range(i64 scale) { return scale < 1 ? 1 : scale > SCALE_LIMIT ? SCALE_LIMIT : scale; }

void set_zoom_level(ViewState *view, f32 level) {
    view->zoom = level;
    view->multiplier = scale_in_range(round_f32(level));
    // The f32 nearest to 1/3 is slightly above it, so its reciprocal falls just short of 3.
    // Rounding gives divisor 3 where plain truncation would give 2.
    view->divisor = scale_in_range(round_f64(1.0 / (f64)level));
}

void zoom_reset(ViewState *view) {
    view->zoom = 1;
    view->multiplier = 1;
    view->divisor = 1;
}

// The canvas length l on screen at the current integer scale.
static i64 screen_length(const ViewState *view, i64 l) {
    if (view->zoom > 1) return l * view->multiplier;
    // The remainder is dropped: 1001 canvas pixels at divisor 4 take 250 screen pixels.
    if (view->zoom < 1) return l / view->divisor;
    return l;
}

void update_canvas_view(ViewState *view, const CanvasState *canvas, Rect node) {
    i64 w = canvas->image.width, h = canvas->image.height;
    f64 z = view->zoom;
    // The pan terms are single precision, the rest double.
    f32 pan_x = view->pan_x * view->zoom, pan_y = view->pan_y * view->zoom;
    // Node centre, minus half the scaled canvas, minus the scaled pan. With a node at 0 of width
    // 800, a canvas of 200, zoom 2 and pan 10 this is 400 - 200 - 20 = 180, which puts canvas
    // pixel 110, ten past the canvas centre, at the node's centre.
    view->origin_x = truncate_f64((f64)node.x - (f64)w * z * 0.5 + ((f64)node.w * 0.5 - (f64)pan_x));
    view->origin_y = truncate_f64((f64)node.y - (f64)h * z * 0.5 + ((f64)node.h * 0.5 - (f64)pan_y));
    view->screen_w = screen_length(view, w);
    view->screen_h = screen_length(view, h);
    // Comes last because it reads the origin and screen size set above.
    place_canvas_handles(view, node);
}

// The handles are interface, not picture: they grow with the interface scale.
static i64 handle_size(void) { return CANVAS_HANDLE_SIZE * ui_scale(); }

// A centre coordinate kept one handle away from the node's near edge and
// two from its far edge.
static i64 handle_centre(i64 start, i64 length, i64 node_start, i64 node_length) {
    const i64 s = handle_size();
    i64 c = start + length / 2 - s / 2;
    if (c < node_start + s) return node_start + s;
    if (c + s > node_start + node_length - 2 * s) return node_start + node_length - 2 * s;
    return c;
}

static void set_handle(ViewState *view, u8 number, bool visible, i64 x, i64 y) {
    *canvas_handle(view, number) = CanvasHandle{(u8)(visible ? 1 : 0), x, y, handle_size(), handle_size()};
}

void place_canvas_handles(ViewState *view, Rect node) {
    const i64 s = handle_size();
    i64 ox = view->origin_x, oy = view->origin_y, sw = view->screen_w, sh = view->screen_h;
    i64 cx = handle_centre(ox, sw, node.x, node.w), cy = handle_centre(oy, sh, node.y, node.h);
    // A handle shows only where it fits between the canvas and the node's
    // edge with one handle of room.
    bool left = node.x + s < ox, right = ox + sw < node.x + node.w - s;
    bool top = node.y + s < oy, bottom = oy + sh < node.y + node.h - s;
    // Handles sit outside the canvas and touch its edge. With s = 14 and node.x = 0, an origin of
    // 14 hides the left handle and 15 shows it at x = 1. Hidden handles get a position too, so
    // users of the array must test visible.
    i64 left_x = ox - s, right_x = ox + sw, top_y = oy - s, bottom_y = oy + sh;
    set_handle(view, HANDLE_LEFT, left, left_x, cy);
    set_handle(view, HANDLE_RIGHT, right, right_x, cy);
    set_handle(view, HANDLE_TOP, top, cx, top_y);
    set_handle(view, HANDLE_BOTTOM, bottom, cx, bottom_y);
    set_handle(view, HANDLE_TOP_LEFT, top && left, left_x, top_y);
    set_handle(view, HANDLE_TOP_RIGHT, top && right, right_x, top_y);
    set_handle(view, HANDLE_BOTTOM_LEFT, bottom && left, left_x, bottom_y);
    set_handle(view, HANDLE_BOTTOM_RIGHT, bottom && right, right_x, bottom_y);
}

Rect canvas_rect_on_screen(const ViewState *view, Rect node, Rect r) {
    i64 x = r.x, y = r.y, w = r.w, h = r.h;
    if (view->zoom > 1) {
        i64 m = view->multiplier;
        x *= m, y *= m, w *= m, h *= m;
    } else if (view->zoom < 1) {
        // Sizes round up so a partly covered screen pixel is included.
        i64 d = view->divisor;
        x /= d, y /= d, w = (w + d - 1) / d, h = (h + d - 1) / d;
    }
    x += view->origin_x, y += view->origin_y;
    i64 left = x > node.x ? x : node.x;
    i64 top = y > node.y ? y : node.y;
    i64 right = x + w < node.x + node.w ? x + w : node.x + node.w;
    i64 bottom = y + h < node.y + node.h ? y + h : node.y + node.h;
    Rect out = {left, top, right - left, bottom - top};
    // A rectangle outside the node in one direction leaves a zero or negative size there; both
    // sizes are cleared so that testing either is enough.
    if (out.w <= 0 || out.h <= 0) out.w = out.h = 0;
    return out;
}

static f32 clamp_f32(f32 v, f32 low, f32 high) { return v < low ? low : v > high ? high : v; }

static i64 window_to_canvas(const ViewState *view, i64 offset) {
    if (view->zoom > 1) return offset / view->multiplier - (offset < 0 ? 1 : 0);
    // Yields the first canvas pixel of the block: at divisor 4, offset 10 gives 40, standing for
    // 40 to 43.
    if (view->zoom < 1) return offset * view->divisor;
    return offset;
}

// Also limits the pan to half the canvas size either way, which keeps the view centre on the
// picture. The conversion relies on the origin last stored by update_canvas_view.
void update_pointer_canvas_position(ViewState *view, const CanvasState *canvas) {
    f32 half_w = (f32)(canvas->image.width / 2), half_h = (f32)(canvas->image.height / 2);
    view->pan_x = clamp_f32(view->pan_x, -half_w, half_w);
    view->pan_y = clamp_f32(view->pan_y, -half_h, half_h);
    view->pointer_canvas_x = window_to_canvas(view, view->pointer_window_x - view->origin_x);
    view->pointer_canvas_y = window_to_canvas(view, view->pointer_window_y - view->origin_y);
}

static const f32 *levels_of(const ViewState *view) { return (const f32 *)view->zoom_levels.data; }

void zoom_step_in(ViewState *view) {
    i64 n = view->zoom_levels.length;
    if (n <= 0) return;
    const f32 *levels = levels_of(view);
    // Preset to the last level, which stays when no level is larger. A zoom between levels moves
    // to the next one up: 5 goes to 6.
    f32 level = levels[n - 1];
    for (i64 i = 0; i < n; i++)
        if (levels[i] > view->zoom) {
            level = levels[i];
            break;
        }
    set_zoom_level(view, level);
}

void zoom_step_out(ViewState *view) {
    i64 n = view->zoom_levels.length;
    if (n <= 0) return;
    const f32 *levels = levels_of(view);
    f32 level = levels[0];
    for (i64 i = n - 1; i >= 0; i--)
        if (levels[i] < view->zoom) {
            level = levels[i];
            break;
        }
    set_zoom_level(view, level);
}

// Keeps the canvas point under the pointer where it is.
static void zoom_at_pointer(ViewState *view, Rect node, void (*step)(ViewState *)) {
    f32 ax = (f32)truncate_f64((f64)(view->pointer_window_x - node.x) - (f64)node.w * 0.5);
    f32 ay = (f32)truncate_f64((f64)(view->pointer_window_y - node.y) - (f64)node.h * 0.5);
    view->pan_x += ax / view->zoom;
    view->pan_y += ay / view->zoom;
    step(view);
    view->pan_x -= ax / view->zoom;
    view->pan_y -= ay / view->zoom;
}

void zoom_in_at_pointer(ViewState *view, Rect node) { zoom_at_pointer(view, node, zoom_step_in); }
void zoom_out_at_pointer(ViewState *view, Rect node) { zoom_at_pointer(view, node, zoom_step_out); }

// Picks the level before the first one that is too large, and never goes above 1. A canvas 2000
// wide in a node 900 wide fits at 1/3 (666) but not at 1/2 (1000), so 1/3 is set.
void zoom_to_fit(ViewState *view, const CanvasState *canvas, Rect node) {
    const f32 *levels = levels_of(view);
    f32 w = (f32)canvas->image.width, h = (f32)canvas->image.height;
    for (i64 i = 0; i < view->zoom_levels.length && levels[i] <= 1; i++) {
        bool fits = node.w >= truncate_f64(levels[i] * w) && node.h >= truncate_f64(levels[i] * h);
        if (!fits) {
            set_zoom_level(view, levels[i > 0 ? i - 1 : 0]);
            return;
        }
    }
    set_zoom_level(view, 1);
}

void canvas_wheel(ViewState *view, const CanvasState *canvas, Rect node, f32 steps, WheelMove move) {
    if (move == WHEEL_PAN_VERTICAL) {
        // Dividing by the zoom turns screen pixels into the canvas pixels of the pan: a node 800
        // high at zoom 2 moves 120 / 2 = 60 per step.
        view->pan_y = (f32)((f64)view->pan_y - (f64)steps * (f64)node.h * 0.15 / (f64)view->zoom);
    } else if (move == WHEEL_PAN_HORIZONTAL) {
        view->pan_x = (f32)((f64)view->pan_x - (f64)steps * (f64)node.w * 0.15 / (f64)view->zoom);
    } else if (steps != 0) {
        typedef void (*StepFn)(ViewState *);
        // Indexed by the bool below: false steps out, true steps in. Only the sign of steps
        // counts, so one call moves one level.
        static const StepFn centred[2] = {zoom_step_out, zoom_step_in};
        bool in = steps > 0;
        if (view->zoom_center_on_window)
            centred[in](view);
        else if (in)
            zoom_in_at_pointer(view, node);
        else
            zoom_out_at_pointer(view, node);
    }
    // Must precede update_canvas_view, which would otherwise place the origin from a pan not yet
    // clamped.
    update_pointer_canvas_position(view, canvas);
    update_canvas_view(view, canvas, node);
}
