// The three selection tools (rectangle drag, fill selection, freehand
// outline) and the drag of the selection body.
#include "fill.h"
#include "selection.h"
#include "paint/canvas_view.h"
#include "tools.h"

// Turns pointer and button events into a selection, held as one byte per pixel in the canvas mask
// plus a bounding rectangle in target->tools->selection. In the three tool handlers a left press
// goes through clear_for_new_selection, the taken shape is written into the mask, and the
// rectangle is brought into line with it; a right press deselects. Rectangle and outline drags
// keep their state in SelectionState from press to release, while the fill selection is finished
// within its press. The body handler instead lifts the selection on the press and then moves its
// rectangle. The handlers return effect flags for the caller to act on.
static bool is_press(const InputEvent *e, u16 button) {
    return e->type == EVENT_BUTTON && e->button.state == KEY_PRESSED && e->button.button == button;
}
static bool is_release(const InputEvent *e, u16 button) {
    return e->type == EVENT_BUTTON && e->button.state == KEY_RELEASED && e->button.button == button;
}

// One axis of the drag rectangle clipped to [0, limit); a side that ends
// up without length is 0.
static void clip_axis(i64 *start, i64 *length, i64 limit) {
    // The part before 0 is cut from the length before the start moves, so the far end stays put:
    // start -3, length 10 becomes start 0, length 7.
    if (*start < 0) {
        *length += *start;
        *start = 0;
    }
    // A start past the limit gives a negative length here, which the next line turns into 0: start
    // 12, length 4, limit 10 gives -2, then 0.
    if (*start + *length > limit) *length = limit - *start;
    if (*length < 0) *length = 0;
}

// The press pixel and the pointer pixel both belong to the rectangle, hence the + 1 on the
// lengths; a click without movement selects one pixel. Clipping comes last, so a square pulled
// over the canvas edge ends up as the part of it that lies on the canvas.
Rect selection_drag_rect(i64 sx, i64 sy, i64 px, i64 py, bool square, i64 width, i64 height) {
    i64 dx = px - sx, dy = py - sy;
    Rect r;
    if (square) {
        // The longer axis sets the side and the press pixel stays a corner. With sx 10, dx -3 and
        // dy 1 the side is 4 and x starts at 10 - 4 + 1 = 7, covering 7 to 10.
        i64 side = max_i64(abs_i64(dx), abs_i64(dy)) + 1;
        r = Rect{dx >= 0 ? sx : sx - side + 1, dy >= 0 ? sy : sy - side + 1, side, side};
    } else {
        r = Rect{min_i64(sx, px), min_i64(sy, py), abs_i64(dx) + 1, abs_i64(dy) + 1};
    }
    clip_axis(&r.x, &r.w, width);
    clip_axis(&r.y, &r.h, height);
    return rect_empty(r) ? Rect{0, 0, 0, 0} : r;
}

// A new selection replaces the old one unless SHIFT or ALT combine them; a
// floating one is always anchored first.
// Adding to or taking from an empty rectangle starts afresh: the mask bytes left
// by ESC or DELETE are not a selection and must not join the new one.
static u32 clear_for_new_selection(PaintTarget *target, bool combine) {
    if (selection_floating(target->selection) || !combine || rect_empty(target->tools->selection))
        return deselect(target);
    return 0;
}

// Worked out afresh from the press point and the present pointer, so pressing or letting go of
// ctrl during a drag switches between square and free shape at the next event.
static Rect current_drag(const PaintTarget *target, const CanvasEventContext *context) {
    const SelectionState *s = target->selection;
    const Image &image = target->canvas->image;
    return selection_drag_rect(s->drag_start_x, s->drag_start_y, target->view->pointer_canvas_x,
                               target->view->pointer_canvas_y, context->ctrl, image.width, image.height);
}

static void end_rect_drag(PaintTarget *target, const CanvasEventContext *context) {
    SelectionState *s = target->selection;
    // Must be read before the drag state is reset. It is empty when the drag lies wholly off the
    // canvas; the mask then stays as it is and just the display is refreshed.
    Rect drag = current_drag(target, context);
    s->drag_active = 0;
    s->drag = Rect{0, 0, 0, 0};
    if (!rect_empty(drag)) {
        if (s->drag_subtract) {
            mask_clear_rect(target, drag);
            // What is left after a subtraction can have any extent, so the bounding rectangle is
            // found again from the mask, which has to be cleared first.
            shrink_selection_to_mask(target);
        } else {
            mask_add_rect(target, drag);
        }
    }
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
}

// A selection drag takes the place of the pointer's square, which would
// otherwise be drawn again at the press point once the drag is over.
static void hide_pointer_square(PaintTarget *target) {
    CanvasOverlay *o = target->overlay;
    if (!o) return;
    // The old square is needed to know what to repaint, so it is reset afterwards.
    repaint_canvas_rect(target, o->tool_preview);
    o->tool_preview = Rect{0, 0, 0, 0};
}

u32 select_rect_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    SelectionState *s = target->selection;
    u32 effects = 0;
    if (event->type == EVENT_POINTER_MOVED) {
        if (s->drag_active) {
            s->drag = current_drag(target, context);
            update_selection_screen_rect(target);
            repaint_canvas_node(target);
            const ViewState *view = target->view;
            report_readout(target->report, READOUT_SELECT_RECT, view->pointer_window_x, view->pointer_window_y);
        } else if (target->view->hover_target == GRAB_NOTHING) {
            show_pointer_square(target, context);
        }
    } else if (is_press(event, BUTTON_LEFT)) {
        hide_pointer_square(target);
        effects = clear_for_new_selection(target, context->shift || context->alt);
        // Adding or subtracting is settled at the press and kept for the whole drag, unlike ctrl,
        // which current_drag reads each time.
        s->drag_subtract = context->alt ? 1 : 0;
        s->drag_active = 1;
        s->drag_start_x = target->view->pointer_canvas_x;
        s->drag_start_y = target->view->pointer_canvas_y;
        // Set at the press already, so the single pixel under the pointer shows before the first
        // move.
        s->drag = current_drag(target, context);
        update_selection_screen_rect(target);
        repaint_canvas_node(target);
    } else if (is_release(event, BUTTON_LEFT) && s->drag_active) {
        end_rect_drag(target, context);
        report_hide_readout(target->report);
    } else if (is_press(event, BUTTON_RIGHT)) {
        if (s->drag_active) report_hide_readout(target->report);
        // Ends the drag without touching the mask through it; the left release that follows finds
        // drag_active at 0 and does nothing.
        s->drag_active = 0;
        s->drag = Rect{0, 0, 0, 0};
        effects = deselect(target);
    }
    return effects;
}

// ---------------------------------------------------------------- fill selection

static void mask_take_span(RegionSearch *search, i64 y, i64 x0, i64 x1) {
    u8 *row = search->target_mask + y * search->width;
    // Both ends are included, so x0 equal to x1 still writes one byte.
    for (i64 x = x0; x <= x1; x++) row[x] = search->mask_value;
}

// The rectangle grows to hold the taken box; subtracting trims it to what is left.
static void merge_taken_box(PaintTarget *target, Rect taken, bool subtract) {
    Rect *s = &target->tools->selection;
    // The taken box is of no use here, since it may cover pixels that were never selected; only
    // the mask tells what remains.
    if (subtract) {
        shrink_selection_to_mask(target);
        return;
    }
    if (!rect_empty(*s)) {
        // The union is built from the outer edges: {2, 2, 3, 3} joined with {10, 4, 2, 2} has
        // edges 2, 2 and 12, 6, which gives {2, 2, 10, 4}. Pixels between the two stay unselected,
        // as the mask decides.
        i64 x0 = min_i64(s->x, taken.x), y0 = min_i64(s->y, taken.y);
        i64 x1 = max_i64(s->x + s->w, taken.x + taken.w), y1 = max_i64(s->y + s->h, taken.y + taken.h);
        taken = Rect{x0, y0, x1 - x0, y1 - y0};
    }
    *s = rect_empty(taken) ? Rect{0, 0, 0, 0} : taken;
}

static u32 select_region(PaintTarget *target, const CanvasEventContext *context) {
    CanvasState *canvas = target->canvas;
    const Image &image = canvas->image;
    i64 x = target->view->pointer_canvas_x, y = target->view->pointer_canvas_y;
    // Returns before anything is cleared, so a click beside the canvas keeps the existing
    // selection.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    u32 effects = clear_for_new_selection(target, context->shift || context->alt);
    RegionSearch search;
    region_search_begin(&search, canvas_pixels(canvas), image.width, image.height, x, y,
                        target->tools->select_fill_tolerance);
    // The search reports what it takes through this callback, which writes mask_value straight
    // into the canvas mask: 0 with alt to take away, otherwise 1.
    search.take_span = mask_take_span;
    search.target_mask = canvas->mask;
    search.mask_value = context->alt ? 0 : 1;
    if (region_search_run(&search, x, y, (target->tools->select_fill_contiguous & 1) != 0) == REGION_NO_MEMORY &&
        !search.failed)
        return effects | PAINT_REFUSED;
    // The bounds are inclusive, so a minimum and maximum of 5 make a width of 1.
    Rect taken = {search.min_x, search.min_y, search.max_x - search.min_x + 1, search.max_y - search.min_y + 1};
    merge_taken_box(target, taken, context->alt);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
    return effects;
}

u32 select_fill_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    if (event->type == EVENT_POINTER_MOVED) {
        show_pointer_square(target, context);
        return 0;
    }
    if (is_press(event, BUTTON_LEFT)) return select_region(target, context);
    if (is_press(event, BUTTON_RIGHT)) return deselect(target);
    return 0;
}

// ---------------------------------------------------------------- freehand outline

static bool outline_append(SelectionState *s, i64 x, i64 y) {
    DynArray *points = &s->outline;
    // The buffer is created on first use; later outlines just set the length to 0 and reuse it.
    if (!points->data && !dynarray_create(points, sizeof(OutlinePoint), OUTLINE_INITIAL_POINTS)) return false;
    // Positions far off the canvas are held where 32 bits still describe the shape.
    const i64 limit = (i64)1 << 30;
    OutlinePoint p = {(i32)max_i64(-limit, min_i64(x, limit)), (i32)max_i64(-limit, min_i64(y, limit))};
    // Several moves can fall on the same canvas pixel. A repeat of the last point is not stored
    // again but still counts as success.
    if (points->length > 0) {
        const OutlinePoint *last = dynarray_at<OutlinePoint>(points, points->length - 1);
        if (last->x == p.x && last->y == p.y) return true;
    }
    return dynarray_push(points, sizeof(OutlinePoint), &p) >= 0;
}

// The newest segment of the outline on screen, so the view redraws it.
static void repaint_last_segment(PaintTarget *target) {
    const DynArray *points = &target->selection->outline;
    if (points->length == 0) return;
    const OutlinePoint *b = dynarray_at<OutlinePoint>(points, points->length - 1);
    // With a single point both ends are the same, which yields a one pixel rectangle.
    const OutlinePoint *a = points->length > 1 ? b - 1 : b;
    i64 x0 = min_i64(a->x, b->x), y0 = min_i64(a->y, b->y);
    i64 x1 = max_i64(a->x, b->x), y1 = max_i64(a->y, b->y);
    // Both end pixels are covered: a segment from (4, 9) to (7, 8) repaints {4, 8, 4, 2}.
    repaint_canvas_rect(target, Rect{x0, y0, x1 - x0 + 1, y1 - y0 + 1});
}

static void finish_outline(PaintTarget *target) {
    SelectionState *s = target->selection;
    CanvasState *canvas = target->canvas;
    s->outline_active = 0;
    // There is at least one point here, because outline_active is set only after the press point
    // was stored.
    const OutlinePoint *points = dynarray_at<OutlinePoint>(&s->outline, 0);
    bool subtract = s->outline_subtract != 0;
    Rect taken = fill_outline_polygon(canvas->mask, canvas->image.width, canvas->image.height, points,
                                      s->outline.length, subtract ? 0 : 1);
    s->outline.length = 0;
    // An empty box must not be merged when adding: at 0, 0 it would stretch the rectangle to the
    // canvas corner. Subtracting ignores the box and can always run.
    if (!rect_empty(taken) || subtract) merge_taken_box(target, taken, subtract);
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
}

u32 select_outline_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    SelectionState *s = target->selection;
    const ViewState *view = target->view;
    u32 effects = 0;
    if (event->type == EVENT_POINTER_MOVED) {
        if (s->outline_active && outline_append(s, view->pointer_canvas_x, view->pointer_canvas_y))
            repaint_last_segment(target);
        else if (!s->outline_active && view->hover_target == GRAB_NOTHING)
            show_pointer_square(target, context);
    } else if (is_press(event, BUTTON_LEFT)) {
        hide_pointer_square(target);
        effects = clear_for_new_selection(target, context->shift || context->alt);
        s->outline.length = 0;
        s->outline_subtract = context->alt ? 1 : 0;
        // If the first point cannot be stored the outline never becomes active, and the following
        // moves and release pass it by.
        s->outline_active = outline_append(s, view->pointer_canvas_x, view->pointer_canvas_y) ? 1 : 0;
        repaint_last_segment(target);
    } else if (is_release(event, BUTTON_LEFT) && s->outline_active) {
        // The release position becomes the last point; should it not fit, the outline is finished
        // from the points already held.
        outline_append(s, view->pointer_canvas_x, view->pointer_canvas_y);
        finish_outline(target);
    } else if (is_press(event, BUTTON_RIGHT)) {
        s->outline_active = 0;
        s->outline.length = 0;
        effects = deselect(target);
    }
    return effects;
}

// Discards an unfinished drag or outline only; the mask and the selection rectangle stay as they
// are.
void reset_selection_tools(PaintTarget *target) {
    SelectionState *s = target->selection;
    // A drag cut short by a tool change leaves its outline on screen otherwise.
    if (s->drag_active || s->outline_active) repaint_canvas_node(target);
    s->drag_active = 0;
    s->drag = Rect{0, 0, 0, 0};
    s->outline_active = 0;
    s->outline.length = 0;
    if (target->overlay) target->overlay->drag_rect = Rect{0, 0, 0, 0};
}

// ---------------------------------------------------------------- the body

bool pointer_on_selection_body(const PaintTarget *target, i64 wx, i64 wy) {
    const Rect &r = target->selection->screen;
    // The screen rectangle counts only while there is a selection on the canvas.
    if (rect_empty(target->tools->selection)) return false;
    return rect_contains(r, wx, wy);
}

static void move_body(PaintTarget *target, const CanvasEventContext *context) {
    const ViewState *view = target->view;
    SelectionState *s = target->selection;
    Rect *r = &target->tools->selection;
    // Measured from the press rather than from the previous event, so rounding does not add up
    // over a long drag.
    i64 wdx = view->pointer_window_x - context->drag_origin_x, wdy = view->pointer_window_y - context->drag_origin_y;
    // Window pixels become canvas pixels through the zoom: 30 at zoom 4 is 7.5, and from a start
    // of 10 the sum 17.5 is cut to 17.
    f32 ex = (f32)wdx / view->zoom, ey = (f32)wdy / view->zoom;
    i64 x = truncate_to_i64((f32)s->move_start_x + ex), y = truncate_to_i64((f32)s->move_start_y + ey);
    // The distances are compared in window pixels; on an exact diagonal x is held and y follows.
    if (context->shift) {
        // Only the dominant axis follows the pointer.
        if (abs_i64(wdy) < abs_i64(wdx)) y = s->move_start_y;
        else x = s->move_start_x;
    }
    r->x = x;
    r->y = y;
    update_selection_screen_rect(target);
    repaint_canvas_node(target);
}

u32 selection_body_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    SelectionState *s = target->selection;
    u32 effects = 0;
    if (is_press(event, BUTTON_LEFT)) {
        if (!selection_floating(s)) effects = lift_selection(target);
        else if (context->shift) effects = anchor_selection(target);
        // On a refusal the grab is let go and body_grabbed is not set by this press, so it starts
        // no move.
        if (effects & PAINT_REFUSED) {
            target->view->grab_target = GRAB_NOTHING;
            return effects;
        }
        s->body_grabbed = 1;
        // Taken after the lift or anchoring, so the move starts from the rectangle as that step
        // left it.
        s->move_start_x = target->tools->selection.x;
        s->move_start_y = target->tools->selection.y;
        repaint_canvas_node(target);
    } else if (event->type == EVENT_POINTER_MOVED && s->body_grabbed) {
        move_body(target, context);
    } else if (is_release(event, BUTTON_LEFT)) {
        s->body_grabbed = 0;
        target->view->grab_target = GRAB_NOTHING;
    }
    return effects;
}
