// The three stroke tools (brush, air brush, eraser): the stroke state
// machine, line joining, the stamps and the paint blend.
#pragma once
#include "canvas.h"
#include "platform/platform.h"
#include "tool_result.h"
#include "view.h"

// Tool numbers of the stroke tools (element id minus 37).
enum : u8 { STROKE_TOOL_BRUSH = 1, STROKE_TOOL_AIR_BRUSH = 2, STROKE_TOOL_ERASER = 3 };

// Persisted by the state file; the initial values are in stroke_settings_initial.
struct StrokeSettings {
    i32 brush_size;
    i32 air_brush_size;
    i32 air_brush_density;
    i32 eraser_size;
    u8 replace_alpha;  // bit 0
    u8 brush_shape;    // BRUSH_SHAPE_*
};

constexpr StrokeSettings stroke_settings_initial(void) { return StrokeSettings{1, 16, 2, 3, 1, 0}; }

// The brush's tip; the numbers are the shape buttons' values.
enum : u8 { BRUSH_SHAPE_SQUARE = 0, BRUSH_SHAPE_ROUND = 1, BRUSH_SHAPE_SOFT = 2, BRUSH_SHAPE_COUNT = 3 };
// The largest size the brush size field, the wheel and the keys reach.
enum { BRUSH_MAX_SIZE = 500 };

// Far more points per stamp than a stroke can use; its density field is
// sized for it, and the state file accepts it.
enum { AIR_BRUSH_MAX_DENSITY = 1000000 };

// The air brush generator's seed. It is kept for the whole run, never reseeded.
static const u32 AIR_BRUSH_SEED = 12346789;

struct StrokeState {
    u8 active;
    u8 right_button;  // the eraser replaces colours on a right-button stroke
    u32 colour;       // the pixel painted, fixed at the press
    i64 last_end_x, last_end_y;  // pointer canvas position at the last release
    u8 has_last_end;             // a stroke ended there, so SHIFT has a point to join
    Rect preview;     // the stamp square under the pointer, canvas pixels
    u32 random_state;
};

constexpr StrokeState stroke_state_initial(void) {
    StrokeState s{};
    s.random_state = AIR_BRUSH_SEED;
    return s;
}

// What a stroke event needs from the rest of the program.
struct StrokeContext {
    u8 tool;  // STROKE_TOOL_*
    const StrokeSettings *settings;
    u32 colour1, colour2;  // color_to_pixel of the working colours
    bool shift, alt;       // held keys
    i64 previous_x, previous_y;  // pointer canvas position after the previous canvas event
    ToolResult *report;    // takes the canvas boxes to repaint; may be null
};

// Everything one stamp reads.
struct StampContext {
    CanvasState *canvas;
    i32 size, radius;
    u32 colour;
    u32 colour1, colour2;
    bool replace_alpha, right_button, alt;
    i32 density;
    u32 *random_state;
    u8 shape;  // BRUSH_SHAPE_*, the brush's alone
};

enum : u32 {
    STROKE_BECAME_MODIFIED = 1u << 0,  // the caller shows NOT_SAVED_WARNING
    STROKE_COMMITTED = 1u << 1,
    STROKE_REPAINT = 1u << 2,          // canvas boxes went to the report
};

// A pointer move or a button event of the canvas while a stroke tool is current.
u32 stroke_event(CanvasState *canvas, ViewState *view, StrokeState *stroke, const StrokeContext *context,
                 const InputEvent *event);

// Applies the tool's stamp centred on canvas pixel (x, y).
void stamp(u8 tool, const StampContext *context, i64 x, i64 y);

// Integer Bresenham from (x0, y0) to (x1, y1), both ends included.
struct LineWalk {
    i64 x, y, x1, y1;
    i64 dx, dy, sx, sy, err;
    bool done;
};
LineWalk line_begin(i64 x0, i64 y0, i64 x1, i64 y1);
bool line_next(LineWalk *walk, i64 *x, i64 *y);  // false once the end was emitted

// The compositing rule of the painting tools and the fill.
u32 paint_blend(u32 pixel, u32 colour);

// The generator's next value below n (0 when n is 0).
u32 air_brush_random(u32 *state, u32 n);

// The stamp square clipped to the canvas, after the committed copy saved
// what it covers (canvas_will_change); false when it lies wholly off the canvas.
bool stamp_box(const StampContext *context, i64 x, i64 y, Rect *clipped);

void brush_stamp(const StampContext *context, i64 x, i64 y);
void air_brush_stamp(const StampContext *context, i64 x, i64 y);
// While the button is held still the air brush keeps spraying: one more
// stamp under the pointer. False when no stroke is active.
bool air_brush_hold(CanvasState *canvas, const ViewState *view, StrokeState *stroke, const StrokeSettings *settings,
                    ToolResult *report);
void eraser_stamp(const StampContext *context, i64 x, i64 y);
