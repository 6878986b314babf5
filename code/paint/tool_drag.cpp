// The one drag of the gradient and shape tools, and the copy it shows.
#include "paint/tool_drag.h"

#include <cstring>

#include "paint/canvas_view.h"
#include "paint/undo.h"

static ToolDrag drag;
const ToolDrag &g_tool_drag = drag;

static void copy_box(u32 *dst, const u32 *src, i64 width, Rect box) {
    for (i64 y = box.y; y < box.y + box.h; y++)
        memcpy(dst + y * width + box.x, src + y * width + box.x, u64(box.w) * 4);
}

static void show_picture(PaintTarget *target, const Image *picture) {
    if (target->overlay) target->overlay->tool_picture = picture;
}

bool tool_drag_begin(PaintTarget *target, bool right_button) {
    const Image *canvas = &target->canvas->image;
    u64 bytes = 0;
    if (!canvas->pixels || !image_bytes(canvas->width, canvas->height, &bytes)) return false;
    // Held only while the drag lasts: a large canvas's copy is no small thing to keep.
    u64 capacity = next_power_of_two(bytes);
    u8 *pixels = (u8 *)mem_alloc(capacity);
    if (!pixels) return false;
    drag.picture.pixels = pixels;
    drag.picture.capacity = capacity;
    drag.picture.width = canvas->width;
    drag.picture.height = canvas->height;
    memcpy(drag.picture.pixels, canvas->pixels, bytes);
    drag.active = 1;
    drag.right_button = right_button ? 1 : 0;
    drag.ax = drag.bx = target->view->pointer_canvas_x;
    drag.ay = drag.by = target->view->pointer_canvas_y;
    drag.box = Rect{0, 0, 0, 0};
    drag.generation = target->canvas->generation;
    return true;
}

// The copy no longer shows the canvas with the result on it.
static bool stale(const PaintTarget *target) { return target->canvas->generation != drag.generation; }

void tool_drag_show(PaintTarget *target, i64 bx, i64 by, const DragTool *tool) {
    if (!drag.active) return;
    if (stale(target)) {
        tool_drag_cancel(target);
        return;
    }
    const Image *canvas = &target->canvas->image;
    // The last result goes first, so the picture is the canvas outside box.
    copy_box((u32 *)drag.picture.pixels, canvas_pixels(target->canvas), canvas->width, drag.box);
    report_changed(target->report, drag.box);
    drag.bx = bx, drag.by = by;
    const bool moved = bx != drag.ax || by != drag.ay;
    drag.box = moved ? rect_intersect(tool->area(target, &drag), Rect{0, 0, canvas->width, canvas->height})
                     : Rect{0, 0, 0, 0};
    if (!rect_empty(drag.box)) tool->render(target, &drag, &drag.picture, drag.box);
    report_changed(target->report, drag.box);
    show_picture(target, &drag.picture);
}

u32 tool_drag_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *e,
                    const DragTool *tool) {
    // A canvas handle under the pointer shows its own shape.
    if (drag.active || target->view->hover_target == GRAB_NOTHING) report_cursor(target->report, CURSOR_CROSSHAIR);
    if (e->type == EVENT_BUTTON && (e->button.button == BUTTON_LEFT || e->button.button == BUTTON_RIGHT)) {
        const u8 right = e->button.button == BUTTON_RIGHT ? 1 : 0;
        if (e->button.state == KEY_PRESSED && !drag.active) tool_drag_begin(target, right != 0);
        else if (e->button.state == KEY_RELEASED && drag.active && drag.right_button == right)
            return tool_drag_commit(target);
        return 0;
    }
    if (e->type != EVENT_POINTER_MOVED || !drag.active) return 0;
    i64 bx = target->view->pointer_canvas_x, by = target->view->pointer_canvas_y;
    if (context->shift && tool->constrain) tool->constrain(target, drag.ax, drag.ay, &bx, &by);
    tool_drag_show(target, bx, by, tool);
    return 0;
}

static void end(PaintTarget *target) {
    report_changed(target->report, drag.box);
    drag.active = 0;
    drag.box = Rect{0, 0, 0, 0};
    show_picture(target, nullptr);
    mem_free(drag.picture.pixels);
    drag.picture = Image{};
}

u32 tool_drag_commit(PaintTarget *target) {
    if (!drag.active) return 0;
    const Rect box = drag.box;
    CanvasState *canvas = target->canvas;
    if (rect_empty(box) || stale(target)) {
        end(target);
        return PAINT_SHOW_CANVAS;
    }
    // The old pixels are saved before they are written over, so the commit
    // keeps the ones that changed as the undo step.
    canvas_will_change(canvas, box);
    copy_box(canvas_pixels(canvas), (const u32 *)drag.picture.pixels, canvas->image.width, box);
    commit_pending_changes(canvas);
    end(target);
    return mark_canvas_modified(target) | PAINT_SHOW_CANVAS;
}

u32 tool_drag_cancel(PaintTarget *target) {
    if (!drag.active) return 0;
    end(target);
    return PAINT_SHOW_CANVAS;
}

void tool_drag_reset(PaintTarget *target) { tool_drag_cancel(target); }
