// Canvas resize. The whole resize is planned first (the clamped margins, the
// final size, the memory every step needs) and the buffers grown, so a
// refusal leaves everything as it was; a band whose undo record cannot be
// kept takes the steps before it back. The steps run in place inside a
// buffer that already holds the largest size they pass through.
#include "resize.h"

#include <cstring>

#include "foundation/log.h"
#include "selection.h"
#include "paint/canvas_view.h"
#include "image_ops.h"
#include "undo.h"

enum Side : int { SIDE_T = 0, SIDE_B = 1, SIDE_L = 2, SIDE_R = 3 };

struct ResizeStep {
    int side;
    i64 margin;
};

struct ResizePlan {
    ResizeStep steps[4];
    int count;
    ResizeMargins applied;  // after removals were held to one row or column
    i64 width, height;      // the final size
    int bands;              // removed bands, each an undo record of its own
};

static i64 *margin_of(ResizeMargins *m, int side) {
    i64 *sides[] = {&m->top, &m->bottom, &m->left, &m->right};
    return sides[side];
}

static ResizePlan plan_resize(ResizeMargins m, i64 width, i64 height) {
    ResizePlan plan = {};
    for (int pass = 0; pass < 2; pass++) {
        for (int side = SIDE_T; side <= SIDE_R; side++) {
            i64 *margin = margin_of(&m, side);
            bool removal = *margin < 0;
            if (*margin == 0 || removal != (pass == 0)) continue;
            bool vertical = side <= SIDE_B;
            i64 *length = vertical ? &height : &width;
            // A side is never removed below one row or column.
            if (removal && *length + *margin < 1) *margin = 1 - *length;
            if (*margin == 0) continue;
            if (removal) plan.bands++;
            *length += *margin;
            plan.steps[plan.count++] = ResizeStep{side, *margin};
        }
    }
    plan.applied = m;
    plan.width = width;
    plan.height = height;
    return plan;
}

// Room in the history array for every record of the steps, so only the
// buffers of removed bands can still fail while recording.
static bool reserve_undo_room(CanvasState *canvas, const ResizePlan *plan) {
    return reserve_undo_records(canvas, plan->count + plan->bands);
}

static bool reserve_for(CanvasState *canvas, const ResizePlan *plan, bool record) {
    u64 bytes;
    if (!canvas_byte_size(plan->width, plan->height, &bytes)) return false;
    if (canvas_reserve_pixels(canvas, bytes) != CANVAS_OK) return false;
    if (canvas_reserve_shadows(canvas, plan->width, plan->height) != CANVAS_OK) return false;
    return !record || reserve_undo_room(canvas, plan);
}

static void fill_pixels(u32 *p, i64 count, u32 value) {
    for (i64 i = 0; i < count; i++) p[i] = value;
}

// One side, in place; the buffer holds the result's size.
static void apply_step(Image *image, ResizeStep step, u32 fill) {
    u32 *p = (u32 *)image->pixels;
    i64 w = image->width, h = image->height, m = step.margin;
    if (step.side == SIDE_T && m < 0) {
        memmove(p, p + (-m) * w, (size_t)((h + m) * w * 4));
        image->height = h + m;
    } else if (step.side == SIDE_B && m < 0) {
        image->height = h + m;
    } else if (step.side >= SIDE_L && m < 0) {
        i64 nw = w + m, skip = step.side == SIDE_L ? -m : 0;
        for (i64 y = 0; y < h; y++) memmove(p + y * nw, p + y * w + skip, (size_t)nw * 4);
        image->width = nw;
    } else if (step.side == SIDE_T) {
        memmove(p + m * w, p, (size_t)(h * w * 4));
        fill_pixels(p, m * w, fill);
        image->height = h + m;
    } else if (step.side == SIDE_B) {
        fill_pixels(p + h * w, m * w, fill);
        image->height = h + m;
    } else {
        // Rows move to wider places from the last one up, so none is overwritten before it moved.
        i64 nw = w + m, shift = step.side == SIDE_L ? m : 0;
        for (i64 y = h - 1; y >= 0; y--) {
            memmove(p + y * nw + shift, p + y * w, (size_t)w * 4);
            fill_pixels(p + y * nw + (shift ? 0 : w), m, fill);
        }
        image->width = nw;
    }
}

// Records a step before it is applied, while the committed copy and the
// canvas still agree, so a band whose buffer is refused is still on the
// canvas. False then, with the step's lone resize record taken off again.
static bool record_step(CanvasState *canvas, ResizeStep step, bool grouped) {
    i64 m[4] = {0, 0, 0, 0};
    m[step.side] = step.margin;
    DynArray *records = &canvas->history.records;
    i64 before = records->length;
    push_resize_record(canvas, m[0], m[1], m[2], m[3], grouped);
    i64 expected = before + (step.margin < 0 ? 2 : 1);
    if (records->length == expected) return true;
    if (records->length > before) records->length--;
    return false;
}

// The steps alone, for taking back a resize that did not finish: the
// selection, the view and the flags never saw it.
static i32 steps_back(void *user, i64 top, i64 bottom, i64 left, i64 right) {
    PaintTarget *target = (PaintTarget *)user;
    Image *image = &target->canvas->image;
    ResizePlan plan = plan_resize(ResizeMargins{top, bottom, left, right}, image->width, image->height);
    for (int i = 0; i < plan.count; i++) apply_step(image, plan.steps[i], 0);
    return 0;
}

// Takes back the steps recorded so far, which were applied; the buffers
// already hold every size they pass through.
static void roll_back(PaintTarget *target, int recorded) {
    if (recorded > 0) {
        UndoEnvironment environment = {steps_back, target, nullptr, nullptr};
        do_undo(target->canvas, &environment);
        drop_redo_steps(target->canvas);  // half a resize is nothing to redo
    }
    committed_copy_sync(target->canvas);
}

// A selection that is not floating belongs to the old pixels; the mask is
// cleared whole afterwards.
static void drop_selection(PaintTarget *target) {
    if (selection_floating(target->selection)) return;
    target->tools->selection = Rect{0, 0, 0, 0};
    update_selection_screen_rect(target);
}

static void follow_with_view(PaintTarget *target, const ResizeMargins &m) {
    ViewState *view = target->view;
    // Halves in floating point, so the picture stays still on screen.
    if (m.top) view->pan_y += (f32)m.top / 2;
    if (m.bottom) view->pan_y -= (f32)m.bottom / 2;
    if (m.left) view->pan_x += (f32)m.left / 2;
    if (m.right) view->pan_x -= (f32)m.right / 2;
    update_canvas_view(view, target->canvas, target->canvas_node);
    update_pointer_canvas_position(view, target->canvas);
    update_selection_screen_rect(target);
}

u32 resize_canvas(PaintTarget *target, ResizeMargins margins, bool record) {
    CanvasState *canvas = target->canvas;
    Image *image = &canvas->image;
    ResizePlan plan = plan_resize(margins, image->width, image->height);
    if (plan.count == 0) return 0;
    bool grows = plan.applied.top > 0 || plan.applied.bottom > 0 || plan.applied.left > 0 || plan.applied.right > 0;
    if (grows && !image_size_allowed(plan.width, plan.height)) {
        LOG_FAULT("A canvas of %lld x %lld pixels is beyond the image limits\n", (long long)plan.width,
                  (long long)plan.height);
        return PAINT_REFUSED;
    }
    if (record) commit_pending_changes(canvas);
    if (!reserve_for(canvas, &plan, record)) {
        LOG_FAULT("Out of memory for a canvas of %lld x %lld pixels\n", (long long)plan.width, (long long)plan.height);
        return PAINT_REFUSED;
    }
    u32 fill = background_value(target);
    for (int i = 0; i < plan.count; i++) {
        if (record && !record_step(canvas, plan.steps[i], i > 0)) {
            LOG_FAULT("Out of memory for the undo record of a canvas resize\n");
            roll_back(target, i);
            return PAINT_REFUSED;
        }
        apply_step(image, plan.steps[i], fill);
        if (record) committed_copy_sync(canvas);  // cannot fail: reserved above
    }
    drop_selection(target);
    canvas_resize_mask(canvas);  // cannot fail: reserved above
    // The old bytes would sit at other pixels under the new row length.
    canvas_clear_mask(canvas);
    follow_with_view(target, plan.applied);
    return mark_canvas_modified(target) | PAINT_LAYOUT | PAINT_REPAINT_WINDOW | PAINT_CANVAS_SIZE | PAINT_SAVE_STATE;
}

// What an undo's resize steps report, gathered for the caller.
struct UndoResize {
    PaintTarget *target;
    u32 effects;
};

static i32 gather_undo_resize(void *user, i64 top, i64 bottom, i64 left, i64 right) {
    UndoResize *undo = (UndoResize *)user;
    undo->effects |= resize_canvas(undo->target, ResizeMargins{top, bottom, left, right}, false);
    return (undo->effects & PAINT_REFUSED) ? 1 : 0;
}

u32 picture_size_changed(PaintTarget *target) {
    drop_selection(target);
    follow_with_view(target, ResizeMargins{0, 0, 0, 0});
    return mark_canvas_modified(target) | PAINT_LAYOUT | PAINT_REPAINT_WINDOW | PAINT_CANVAS_SIZE | PAINT_SAVE_STATE;
}

static void gather_picture_swapped(void *user) {
    UndoResize *undo = (UndoResize *)user;
    undo->effects |= picture_size_changed(undo->target);
}

static void gather_floating_step(void *user, UndoRecord *record, bool forwards) {
    UndoResize *undo = (UndoResize *)user;
    undo->effects |= replay_floating_step(undo->target, record, forwards);
}

static u32 walk_history(PaintTarget *target, bool forwards) {
    UndoResize undo = {target, 0};
    UndoEnvironment environment = {gather_undo_resize, &undo, gather_picture_swapped, gather_floating_step};
    bool changed = forwards ? do_redo(target->canvas, &environment) : do_undo(target->canvas, &environment);
    if (changed) undo.effects |= PAINT_SHOW_CANVAS;
    return undo.effects;
}

u32 undo_canvas(PaintTarget *target) { return walk_history(target, false); }
u32 redo_canvas(PaintTarget *target) { return walk_history(target, true); }

// ---------------------------------------------------------------- the handles

// Which sides a handle moves: -1 the top or left side, +1 the bottom or right, 0 none.
struct HandleSides {
    i8 vertical, horizontal;
};
static const HandleSides handle_sides[] = {
    /* 3 top-left */ {-1, -1}, /* 4 top */ {-1, 0},    /* 5 top-right */ {-1, 1},
    /* 6 left */ {0, -1},      /* 7 right */ {0, 1},   /* 8 bottom-left */ {1, -1},
    /* 9 bottom */ {1, 0},     /* 10 bottom-right */ {1, 1},
};

ResizeMargins handle_drag_margins(u8 handle, i64 dx, i64 dy, bool both_sides) {
    ResizeMargins m = {0, 0, 0, 0};
    if (handle < HANDLE_TOP_LEFT || handle > HANDLE_BOTTOM_RIGHT) return m;
    HandleSides s = handle_sides[handle - HANDLE_TOP_LEFT];
    // Dragging a top or left side outwards (negative delta) adds.
    i64 v = s.vertical * dy, h = s.horizontal * dx;
    if (s.vertical < 0 || both_sides) m.top = s.vertical ? v : 0;
    if (s.vertical > 0 || both_sides) m.bottom = s.vertical ? v : 0;
    if (s.horizontal < 0 || both_sides) m.left = s.horizontal ? h : 0;
    if (s.horizontal > 0 || both_sides) m.right = s.horizontal ? h : 0;
    return m;
}

// Moves first toward want by taking from *later, then from *earlier, by
// excess (positive: the side grew too much; negative: shrank too much).
static void take_back(i64 *earlier, i64 *later, i64 excess) {
    i64 *const order[2] = {later, earlier};
    for (i64 *margin : order) {
        if (excess == 0) return;
        if ((excess > 0) != (*margin > 0) || *margin == 0) continue;
        i64 part = excess > 0 ? min_i64(*margin, excess) : max_i64(*margin, excess);
        *margin -= part;
        excess -= part;
    }
}

static bool clamp_length(i64 *earlier, i64 *later, i64 length, i64 most) {
    i64 result = length + *earlier + *later;
    if (result >= 1 && result <= most) return false;
    take_back(earlier, later, result < 1 ? result - 1 : result - most);
    return true;
}

bool clamp_margins_to_limits(ResizeMargins *m, i64 width, i64 height) {
    bool clamped = clamp_length(&m->left, &m->right, width, IMAGE_MAX_SIDE);
    clamped |= clamp_length(&m->top, &m->bottom, height, IMAGE_MAX_SIDE);
    i64 w = width + m->left + m->right;
    // Within the sides, the pixel count can still pass its own limit: the
    // height gives way, then the width.
    if (w > 0 && clamp_length(&m->top, &m->bottom, height, IMAGE_MAX_PIXELS / w)) clamped = true;
    i64 h = height + m->top + m->bottom;
    if (h > 0 && clamp_length(&m->left, &m->right, width, IMAGE_MAX_PIXELS / h)) clamped = true;
    return clamped;
}

static i64 round_half_away(f32 v) { return truncate_to_i64(v + (v < 0 ? -0.49999997f : 0.49999997f)); }

static void publish_margins(PaintTarget *target, ResizeMargins m) {
    SelectionState *s = target->selection;
    i64 values[4] = {m.top, m.bottom, m.left, m.right};
    for (int i = 0; i < 4; i++) s->pending_margins[i] = values[i];
    if (target->overlay)
        for (int i = 0; i < 4; i++) target->overlay->margins[i] = values[i];
}

static ResizeMargins drag_margins(PaintTarget *target, const CanvasEventContext *context) {
    const ViewState *view = target->view;
    i64 dx = round_half_away((f32)(view->pointer_window_x - context->drag_origin_x) / view->zoom);
    i64 dy = round_half_away((f32)(view->pointer_window_y - context->drag_origin_y) / view->zoom);
    ResizeMargins m = handle_drag_margins(target->selection->handle_grabbed, dx, dy, context->alt || context->shift);
    const Image &image = target->canvas->image;
    target->selection->pending_at_limit = clamp_margins_to_limits(&m, image.width, image.height);
    return m;
}

u32 canvas_handle_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event) {
    SelectionState *s = target->selection;
    ViewState *view = target->view;
    bool button = event->type == EVENT_BUTTON && event->button.button == BUTTON_LEFT;
    if (button && event->button.state == KEY_PRESSED) s->handle_grabbed = view->grab_target;
    if (!s->handle_grabbed) return 0;
    ResizeMargins m = drag_margins(target, context);
    if (button && event->button.state == KEY_RELEASED) {
        s->handle_grabbed = 0;
        s->pending_at_limit = false;
        view->grab_target = GRAB_NOTHING;
        publish_margins(target, ResizeMargins{0, 0, 0, 0});
        repaint_canvas_node(target);
        report_hide_readout(target->report);
        return resize_canvas(target, m, true);
    }
    publish_margins(target, m);
    repaint_canvas_node(target);
    if (event->type == EVENT_POINTER_MOVED)
        report_readout(target->report, READOUT_RESIZE, view->pointer_window_x, view->pointer_window_y);
    return 0;
}

// ---------------------------------------------------------------- the selection buttons

u32 select_expand(PaintTarget *target) {
    Rect *r = &target->tools->selection;
    if (r->w <= 0 || r->h <= 0) return 0;
    const Image &image = target->canvas->image;
    Rect old = *r;
    ResizeMargins m = {max_i64(0, -old.y), max_i64(0, old.y + old.h - image.height), max_i64(0, -old.x),
                       max_i64(0, old.x + old.w - image.width)};
    u32 effects = resize_canvas(target, m, true);
    if (effects & PAINT_REFUSED) return effects;
    // The rectangle stays over the same content (a plain selection is gone already).
    if (selection_floating(target->selection)) {
        if (old.y < 0) r->y += m.top;
        if (old.x < 0) r->x += m.left;
        update_selection_screen_rect(target);
    }
    return effects;
}

u32 select_crop(PaintTarget *target) {
    Rect *r = &target->tools->selection;
    if (r->w <= 0 || r->h <= 0) return 0;
    const Image &image = target->canvas->image;
    ResizeMargins m = {-r->y, r->y + r->h - image.height, -r->x, r->x + r->w - image.width};
    u32 effects = resize_canvas(target, m, true);
    if (effects & PAINT_REFUSED) return effects;
    if (selection_floating(target->selection)) {
        r->x = 0;
        r->y = 0;
        update_selection_screen_rect(target);
    }
    return effects | PAINT_LAYOUT;
}

static void fit_view(PaintTarget *target) {
    ViewState *view = target->view;
    zoom_to_fit(view, target->canvas, target->canvas_node);
    view->pan_x = view->pan_y = 0;
    update_pointer_canvas_position(view, target->canvas);
    update_canvas_view(view, target->canvas, target->canvas_node);
    update_selection_screen_rect(target);
}

static u32 replace_with_floating(PaintTarget *target) {
    CanvasState *canvas = target->canvas;
    SelectionState *s = target->selection;
    if (canvas_adopt_image(canvas, &s->floating) != CANVAS_OK) {
        LOG_FAULT("Out of memory for the floating picture as the canvas\n");
        return PAINT_REFUSED;
    }
    bool was_modified;
    canvas_replaced(canvas, &was_modified);  // cannot fail: the adoption reserved the shadows
    canvas_clear_mask(canvas);
    s->flags &= (u8)~SELECTION_FLOATING;
    target->tools->selection = Rect{0, 0, 0, 0};
    return PAINT_CANVAS_REPLACED | PAINT_CANVAS_SIZE | PAINT_SAVE_STATE | PAINT_REPAINT_WINDOW;
}

u32 select_replace(PaintTarget *target) {
    Rect *r = &target->tools->selection;
    if (r->w <= 0 || r->h <= 0) return 0;
    u32 effects = selection_floating(target->selection) ? replace_with_floating(target) : select_crop(target);
    if (effects & PAINT_REFUSED) return effects;
    fit_view(target);
    return effects | PAINT_LAYOUT | PAINT_TITLE;
}
