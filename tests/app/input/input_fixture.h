// The whole program on the test platform with a blank 800 x 600 canvas, and
// helpers that hand it input as the window system would, one turn at a time.
#pragma once
#include <gtest/gtest.h>

#include <vector>

#include "app/app.h"
#include "app/app_state.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "app/canvas_controller.h"
#include "paint/selection_state.h"
#include "paint/undo.h"
#include "paint/view.h"
#include "platform_headless/headless.h"
#include "paint/canvas_view.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/ui_build.h"
#include "ui/ui_settings.h"
#include "ui/ui_state.h"


struct InputFixture : ::testing::Test {
    void SetUp() override {
        headless_reset(1280, 720);
        ui_state_reset();
        ASSERT_EQ(app_start(), 0);
        // Tests change persisted values all the time; none of them may reach
        // the state file, which the next start-up would read back.
        g_app.portable_mode = true;
        // Everything the previous test or the state file left in the
        // program's one instance goes.
        // The buffers are kept for reuse, as the program keeps them.
        paint_document_renew(&g_paint_document);
        update_tool_panels(g_tools.current_tool);
        ASSERT_EQ(canvas_create_blank(&g_paint_document.canvas, 800, 600, color_to_pixel(g_colours.colour2)), CANVAS_OK);
        bool was_modified;
        canvas_replaced(&g_paint_document.canvas, &was_modified);
        layout_interface(1280, 720);
        // One canvas pixel per window pixel keeps the positions below exact.
        zoom_reset(&g_paint_document.view);
        update_canvas_view(&g_paint_document.view, &g_paint_document.canvas, canvas_node_rect());
        turn();
    }

    void turn() { ASSERT_TRUE(app_turn()); }

    static InputEvent of(u8 type) {
        InputEvent e = {};
        e.type = type;
        return e;
    }
    // Window pixels; the platform reports screen positions.
    void move(i64 x, i64 y) {
        InputEvent e = of(EVENT_POINTER_MOVED);
        e.pointer.x = x + headless_window()->client_x;
        e.pointer.y = y + headless_window()->client_y;
        headless_queue_event(e);
        at_x = x, at_y = y;
    }
    void button(u16 which, u8 state) {
        InputEvent e = of(EVENT_BUTTON);
        e.button.button = which;
        e.button.state = state;
        e.button.x = at_x + headless_window()->client_x;
        e.button.y = at_y + headless_window()->client_y;
        headless_queue_event(e);
    }
    void press(u16 which = BUTTON_LEFT) { button(which, KEY_PRESSED); }
    void release(u16 which = BUTTON_LEFT) { button(which, KEY_RELEASED); }
    void key(u16 k, u8 state) {
        InputEvent e = of(EVENT_KEY);
        e.key.key = k;
        e.key.state = state;
        headless_queue_event(e);
    }
    void tap(u16 k) {
        key(k, KEY_PRESSED);
        key(k, KEY_RELEASED);
    }
    void wheel(i32 direction, bool horizontal = false) {
        InputEvent e = of(EVENT_WHEEL);
        e.wheel.x = at_x, e.wheel.y = at_y, e.wheel.direction = direction;
        e.wheel.horizontal = horizontal;
        headless_queue_event(e);
    }
    // Ctrl (and Shift) held around one key.
    void chord(u16 k, bool shift = false) {
        key(KEY_CTRL, KEY_PRESSED);
        if (shift) key(KEY_SHIFT, KEY_PRESSED);
        tap(k);
        if (shift) key(KEY_SHIFT, KEY_RELEASED);
        key(KEY_CTRL, KEY_RELEASED);
    }

    // The window position of canvas pixel (x, y) at the current view.
    i64 wx(i64 x) const { return g_view.origin_x + screen(x); }
    i64 wy(i64 y) const { return g_view.origin_y + screen(y); }
    static i64 screen(i64 v) {
        if (g_view.zoom > 1) return v * g_view.multiplier + g_view.multiplier / 2;
        if (g_view.zoom < 1) return v / g_view.divisor;
        return v;
    }
    void move_canvas(i64 x, i64 y) { move(wx(x), wy(y)); }
    void move_to_node(u8 element_id) {
        const UiNode *n = ui_find_node(element_id);
        ASSERT_NE(n, nullptr);
        move(n->x + n->w / 2, n->y + n->h / 2);
    }
    void click_node(u8 element_id) {
        move_to_node(element_id);
        press();
        release();
        turn();
    }

    u32 pixel(i64 x, i64 y) const { return canvas_pixels(&g_canvas)[y * g_canvas.image.width + x]; }
    std::vector<u32> snapshot() const {
        const u32 *p = canvas_pixels(&g_canvas);
        return std::vector<u32>(p, p + g_canvas.image.width * g_canvas.image.height);
    }

    i64 at_x = 0, at_y = 0;
};
