// A canvas with everything the fill, selection and resize operations work
// on, mapped 1:1 at the window's origin, and helpers that send it events.
#pragma once
#include <ostream>
#include <string>
#include <vector>

#include "paint/stroke/paint_fixture.h"
#include "paint/paint_target.h"
#include "paint/selection.h"
#include "ui/dirty_rects.h"
#include "paint/canvas_view.h"

struct OpsFixture : PaintFixture {
    ToolState tools = tool_state_initial();
    SelectionState selection = selection_state_initial();
    WorkingColours colours = working_colours_initial();
    CanvasOverlay overlay = {};
    PaintTarget target = {};
    CanvasEventContext context = {};
    ToolResult report = {};  // what the operations asked to repaint and show

    OpsFixture(i64 width, i64 height, u32 fill) : PaintFixture(width, height, fill) {
        // The dirty list is made on first use; a test that refuses memory
        // must not be the one to make it (a refused creation leaves it unusable).
        dirty_list();
        // Room around the canvas so the pointer can leave it.
        node = Rect{-1000, -1000, 4000, 4000};
        update_canvas_view(&view, &canvas, node);
        target = PaintTarget{&canvas, &view, &tools, &selection, &colours, &overlay, node, &report, nullptr};
    }
    ~OpsFixture() {
        mem_free(selection.floating.pixels);
        mem_free(selection.lift_mask);
        dynarray_free(&selection.outline);
    }
    // Rows of characters, one per pixel, each mapped through the palette.
    void paint(const std::vector<std::string> &rows, u32 (*palette)(char)) {
        for (size_t y = 0; y < rows.size(); y++)
            for (size_t x = 0; x < rows[y].size(); x++) at((i64)x, (i64)y) = palette(rows[y][x]);
        bool was_modified;
        canvas_replaced(&canvas, &was_modified);
    }
    void move(i64 x, i64 y) {
        point_at(x, y);
        InputEvent e = {};
        e.type = EVENT_POINTER_MOVED;
        e.pointer.x = view.pointer_window_x;
        e.pointer.y = view.pointer_window_y;
        send(e);
    }
    void button(u16 which, u8 state, i64 x, i64 y) {
        point_at(x, y);
        if (which == BUTTON_LEFT && state == KEY_PRESSED) {
            context.drag_origin_x = view.pointer_window_x;
            context.drag_origin_y = view.pointer_window_y;
        }
        InputEvent e = {};
        e.type = EVENT_BUTTON;
        e.button.button = which;
        e.button.state = state;
        send(e);
    }
    u32 (*handler)(PaintTarget *, const CanvasEventContext *, const InputEvent *) = nullptr;
    u32 effects = 0;
    void send(const InputEvent &e) {
        if (handler) effects |= handler(&target, &context, &e);
        context.previous_x = view.pointer_canvas_x;
        context.previous_y = view.pointer_canvas_y;
    }
    void drag(i64 x0, i64 y0, i64 x1, i64 y1) {
        button(BUTTON_LEFT, KEY_PRESSED, x0, y0);
        move(x1, y1);
        button(BUTTON_LEFT, KEY_RELEASED, x1, y1);
    }
    void keys(bool shift, bool ctrl, bool alt) {
        context.shift = shift;
        context.ctrl = ctrl;
        context.alt = alt;
    }
    Rect selected() const { return tools.selection; }
    u8 mask(i64 x, i64 y) const { return canvas.mask[y * canvas.image.width + x]; }
    // The mask as rows of '#' (selected) and '.'.
    std::vector<std::string> mask_rows() const {
        std::vector<std::string> out;
        for (i64 y = 0; y < canvas.image.height; y++) {
            std::string row;
            for (i64 x = 0; x < canvas.image.width; x++) row += mask(x, y) ? '#' : '.';
            out.push_back(row);
        }
        return out;
    }
    i64 undo_records() const { return canvas.history.records.length; }
    void undo() {
        UndoEnvironment environment = {nullptr, nullptr, nullptr, nullptr};
        do_undo(&canvas, &environment);
    }
};

static inline bool operator==(const Rect &a, const Rect &b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}
static inline std::ostream &operator<<(std::ostream &o, const Rect &r) {
    return o << "(" << r.x << ", " << r.y << ", " << r.w << ", " << r.h << ")";
}
