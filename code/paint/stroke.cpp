// The stroke state machine shared by the brush, the air brush and the
// eraser, the line that joins pointer samples, the stamp box and the paint
// blend. Each tool's stamp lives in its own file.
#include "stroke.h"

#include "undo.h"

// Turns pointer moves and button events into stamps along a stroke. stroke_event fills a stamp
// context from the settings and the stroke state, then a press stamps once, a move stamps the line
// from the previous position and a release commits the pending changes. Colour and button are
// fixed in the stroke state at the press, and the release leaves its position there for a later
// SHIFT press to join. The boxes to repaint go to the report, while stamp_box and paint_blend
// serve the stamps themselves.
typedef void (*StampFn)(const StampContext *context, i64 x, i64 y);
// Indexed by tool number. Entry 0 is null, so stamp has to turn away 0 as well as numbers above
// the eraser's.
static const StampFn STAMPS[] = {nullptr, brush_stamp, air_brush_stamp, eraser_stamp};

void stamp(u8 tool, const StampContext *context, i64 x, i64 y) {
    if (tool >= 1 && tool <= STROKE_TOOL_ERASER) STAMPS[tool](context, x, y);
}

LineWalk line_begin(i64 x0, i64 y0, i64 x1, i64 y1) {
    LineWalk w;
    w.x = x0, w.y = y0, w.x1 = x1, w.y1 = y1;
    // dx and dy are magnitudes, the direction being kept in sx and sy. From (0, 0) to (4, 2) they
    // are 4 and 2, and err starts at 2.
    w.dx = x1 > x0 ? x1 - x0 : x0 - x1;
    w.dy = y1 > y0 ? y1 - y0 : y0 - y1;
    w.sx = x0 < x1 ? 1 : -1;
    w.sy = y0 < y1 ? 1 : -1;
    w.err = w.dx - w.dy;
    w.done = false;
    return w;
}

bool line_next(LineWalk *w, i64 *x, i64 *y) {
    if (w->done) return false;
    *x = w->x, *y = w->y;
    // The end point is handed out before the walk stops, so a line whose ends coincide still
    // yields one point.
    if (w->x == w->x1 && w->y == w->y1) {
        w->done = true;
        return true;
    }
    // e2 is taken once, before either axis moves, so both tests judge the same error and one step
    // can be diagonal. The walk from (0, 0) to (4, 2) gives (0, 0), (1, 0), (2, 1), (3, 1), (4,
    // 2).
    i64 e2 = 2 * w->err;
    if (e2 > -w->dy) w->err -= w->dy, w->x += w->sx;
    if (e2 < w->dx) w->err += w->dx, w->y += w->sy;
    return true;
}

static u32 channel(u32 pixel, int shift) { return (pixel >> shift) & 0xFF; }

// Over an opaque pixel the result stays opaque and rounds to nearest; the
// renderer's blend differs only there.
static u32 blend_over_opaque(u32 d, u32 k, u32 a) {
    u32 out = 0xFF000000u;
    // A channel of 200 at alpha 128 over 100 gives (25600 + 12700 + 128) / 255 = 150.
    for (int shift = 0; shift <= 16; shift += 8)
        out |= ((channel(k, shift) * a + channel(d, shift) * (255 - a) + 128) / 255) << shift;
    return out;
}

// Colours are not premultiplied: oa is the resulting alpha and f the new colour's share of it.
// Alpha 128 over alpha 128 gives oa of about 0.752, stored as 192, and f of about 0.668. The
// caller has ruled out a == 0, so oa is above zero when it divides.
static u32 blend_translucent(u32 d, u32 k, u32 a, u32 b) {
    const f32 inv = BYTE_TO_UNIT;
    f32 fa = (f32)a * inv;
    f32 oa = (1 - fa) * inv * (f32)b + fa;
    f32 f = fa / oa;
    u32 out = (u32)(oa * 255 + 0.5f) << 24;
    for (int shift = 0; shift <= 16; shift += 8) {
        u32 c = (u32)(((f32)channel(k, shift) * f + 0.5f) + (f32)channel(d, shift) * (1 - f));
        out |= (c > 255 ? 255 : c) << shift;
    }
    return out;
}

u32 paint_blend(u32 pixel, u32 colour) {
    u32 a = colour >> 24, b = pixel >> 24;
    // b == 0 is tested before a == 0, so a fully transparent colour still replaces a fully
    // transparent pixel, RGB included.
    if (a == 255 || b == 0) return colour;
    if (a == 0) return pixel;
    if (b == 255) return blend_over_opaque(pixel, colour, a);
    return blend_translucent(pixel, colour, a, b);
}

bool stamp_box(const StampContext *context, i64 x, i64 y, Rect *clipped) {
    CanvasState *canvas = context->canvas;
    i64 s = context->size, width = canvas->image.width, height = canvas->image.height;
    // A size below 1 would paint outside the box the undo commit records.
    if (s < 1) return false;
    i64 x0 = x - context->radius, y0 = y - context->radius;
    // x0 + s is the column after the stamp's last. With size 4 and radius 2, x = -2 gives 0 and is
    // refused, while x = -1 gives 1 and leaves column 0 to paint.
    if (x0 >= width || y0 >= height || x0 + s < 1 || y0 + s < 1) return false;
    // Has to run before the caller writes its pixels, while the old ones are still there to be
    // saved.
    canvas_will_change(canvas, Rect{x0, y0, s, s});
    i64 left = x0 > 0 ? x0 : 0, top = y0 > 0 ? y0 : 0;
    i64 right = x0 + s < width ? x0 + s : width, bottom = y0 + s < height ? y0 + s : height;
    *clipped = Rect{left, top, right - left, bottom - top};
    return true;
}

static i32 tool_size(u8 tool, const StrokeSettings *settings) {
    const i32 sizes[] = {0, settings->brush_size, settings->air_brush_size, settings->eraser_size};
    // An unknown tool gets size 0, which stamp_box refuses.
    return tool <= STROKE_TOOL_ERASER ? sizes[tool] : 0;
}

// Stamps every point of the line; skip_x/skip_y is the one point left out.
static void stamp_line(u8 tool, const StampContext *context, i64 x0, i64 y0, i64 x1, i64 y1, i64 skip_x,
                       i64 skip_y) {
    LineWalk walk = line_begin(x0, y0, x1, y1);
    i64 x, y;
    while (line_next(&walk, &x, &y))
        if (x != skip_x || y != skip_y) stamp(tool, context, x, y);
}

// The box of the stamps centred anywhere between the two points, with one
// pixel to spare.
static Rect stamps_between(i64 xa, i64 ya, i64 xb, i64 yb, i64 r) {
    i64 min_x = xa < xb ? xa : xb, max_x = xa < xb ? xb : xa;
    i64 min_y = ya < yb ? ya : yb, max_y = ya < yb ? yb : ya;
    // With r = 2 and both points at 10 the box covers 7 to 13, one pixel beyond a stamp of size 5
    // on either side.
    return Rect{min_x - r - 1, min_y - r - 1, max_x - min_x + 2 * r + 3, max_y - min_y + 2 * r + 3};
}

static u32 stroke_press(CanvasState *canvas, ViewState *view, StrokeState *stroke, const StrokeContext *context,
                        StampContext *stamp_context, bool right) {
    i64 x = view->pointer_canvas_x, y = view->pointer_canvas_y;
    stroke->colour = right ? context->colour2 : context->colour1;
    stroke->right_button = right ? 1 : 0;
    // The stamp context was filled before the press was handled and still holds the last stroke's
    // colour and button, so both are replaced before the first stamp.
    stamp_context->colour = stroke->colour;
    stamp_context->right_button = right;
    stamp(context->tool, stamp_context, x, y);
    if (context->shift && stroke->has_last_end) {
        stamp_line(context->tool, stamp_context, stroke->last_end_x, stroke->last_end_y, x, y, context->previous_x,
                   context->previous_y);
        // The report at the end of stroke_event spans only the previous and the present pointer
        // position, so the joined line needs a box of its own.
        Rect box = stamps_between(stroke->last_end_x, stroke->last_end_y, x, y, stamp_context->radius);
        report_changed(context->report, box);
    }
    stroke->active = 1;
    return canvas_set_modified(canvas, true) ? (u32)STROKE_BECAME_MODIFIED : 0u;
}

static u32 stroke_release(CanvasState *canvas, ViewState *view, StrokeState *stroke) {
    u32 result = 0;
    if (stroke->active) {
        commit_pending_changes(canvas);
        result = (u32)STROKE_COMMITTED;
    }
    stroke->active = 0;
    // Recorded even when no stroke was active and nothing was committed.
    stroke->last_end_x = view->pointer_canvas_x;
    stroke->last_end_y = view->pointer_canvas_y;
    stroke->has_last_end = 1;
    return result;
}

u32 stroke_event(CanvasState *canvas, ViewState *view, StrokeState *stroke, const StrokeContext *context,
                 const InputEvent *event) {
    const StrokeSettings *settings = context->settings;
    // r rounds down, so an even size reaches one pixel further left and up: size 4 covers x - 2 to
    // x + 1.
    i32 s = tool_size(context->tool, settings), r = s / 2;
    i64 x = view->pointer_canvas_x, y = view->pointer_canvas_y;
    i64 xp = context->previous_x, yp = context->previous_y;
    stroke->preview = Rect{x - r, y - r, s, s};
    StampContext stamp_context = {canvas, s, r, stroke->colour, context->colour1, context->colour2,
                                  (settings->replace_alpha & 1) != 0, stroke->right_button != 0, context->alt,
                                  settings->air_brush_density, &stroke->random_state, settings->brush_shape};
    u32 result = 0;
    if (event->type == EVENT_POINTER_MOVED && stroke->active) {
        if (x == xp && y == yp) return result;
        // The previous point is left out because the event before has already stamped it, and a
        // translucent colour would build up there.
        stamp_line(context->tool, &stamp_context, xp, yp, x, y, xp, yp);
    } else if (event->type == EVENT_BUTTON) {
        u16 button = event->button.button;
        bool right = button == BUTTON_RIGHT;
        if (button == BUTTON_LEFT || right) {
            if (event->button.state == KEY_PRESSED)
                result |= stroke_press(canvas, view, stroke, context, &stamp_context, right);
            else if (event->button.state == KEY_RELEASED)
                result |= stroke_release(canvas, view, stroke);
        }
    }
    // Tested after the event was handled, so a press already counts as active and a release no
    // longer does.
    if (stroke->active) {
        report_changed(context->report, stamps_between(xp, yp, x, y, r));
    } else {
        // Only the outline moved: its old and new places, not the span between
        // them, which after a jump of the pointer can be most of the picture.
        report_changed(context->report, stamps_between(xp, yp, xp, yp, r));
        report_changed(context->report, stamps_between(x, y, x, y, r));
    }
    return result | STROKE_REPAINT;
}
