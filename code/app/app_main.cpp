// Start-up, the main loop and shutdown.
#include "app.h"

#include <climits>

#include "app_state.h"
#include "events.h"
#include "foundation/log.h"
#include "platform/dirty_rects.h"
#include "platform/paths.h"
#include "plugin/plugin_host.h"
#include "repaint.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/ui_build.h"
#include "ui/input_state.h"

AppState g_app;

enum : u8 { TOOL_BRUSH = 1 };

static const char WINDOW_TITLE[] = "Pellimo  |  0.5.1";

static void install_default_colours(void) {
    g_app.base_colour = 0xffdfe9f5;
    g_app.window_border2 = 0xffffffff;
    g_app.box_border = 0xff9faec2;
    g_app.topbar1 = 0xfffbfdff;
    g_app.topbar2 = 0xffdce7f5;
    g_app.canvas1 = 0xffc5cfdf;
    g_app.canvas2 = 0xffdce5f2;
}

static void install_default_zoom_levels(void) {
    static const f32 levels[] = {1.f / 256, 1.f / 192, 1.f / 128, 1.f / 96, 1.f / 64, 1.f / 48, 1.f / 32, 1.f / 24,
                                 1.f / 16,  1.f / 8,   1.f / 6,   1.f / 4,  1.f / 3,  1.f / 2,  1,         2,
                                 3,         4,         6,         8,        12,       16,       24,        32,
                                 48,        64,        96,        128,      192,      256,      512};
    if (!g_app.zoom_levels.data) dynarray_create(&g_app.zoom_levels, sizeof(f32), 64);
    g_app.zoom_levels.length = 0;
    for (f32 level : levels) dynarray_push(&g_app.zoom_levels, sizeof(f32), &level);
}

bool is_portable_name(Span name) {
    static const char word[] = "portable";
    const i64 n = sizeof word - 1;
    for (i64 start = 0; start + n <= name.length; start++) {
        i64 k = 0;
        while (k < n && (name.pointer[start + k] | 0x20) == word[k]) k++;
        if (k == n) return true;
    }
    return false;
}

// Pop-ups start closed: laid out once with the rest, then hidden.
static void lay_out_first(const WindowRecord *window) {
    layout_interface(window->client_width, window->client_height);
    layout_needed = false;
    for (i64 i = 1; i < ui_node_count(); i++)
        if (ui_node(i)->node_class == NodeClass::POPUP) ui_node(i)->flags_a |= NODE_A_DISABLED;
    reset_dirty_to_full(window->client_width, window->client_height);
}

i32 app_start(void) {
    g_app.running = true;
    g_app.desired_cursor = 1;
    g_app.shown_cursor = 0;
    frame_arena();
    install_default_colours();
    install_default_zoom_levels();
    g_app.portable_mode = is_portable_name(executable_file_name());

    WindowWish wish = {INT32_MIN, INT32_MIN, 1280, 720, false, false};
    g_app.main_window = platform_create_window(wish, SPAN_LITERAL(WINDOW_TITLE));
    if (!g_app.main_window) {
        log_message("Pellimo could not create its window\n");
        return 1;
    }
    platform_set_event_callback(handle_input_event);
    input_state_init();

    plugins_start_up();
    ui_texts_create();
    ui_tooltips_create();
    if (build_interface(TOOL_BRUSH) != UI_BUILD_OK) return 1;
    lay_out_first(g_app.main_window);
    return 0;
}

bool app_turn(void) {
    arena_reset(frame_arena());
    input_state_start_turn();
    platform_wait_for_events();
    platform_dispatch_events();
    if (!g_app.running) return false;
    WindowRecord *window = g_app.main_window;
    g_app.window_focused = window && (window->flags & WINDOW_FOCUSED);
    if (g_app.desired_cursor != g_app.shown_cursor) {
        g_app.shown_cursor = g_app.desired_cursor;
        if (g_app.shown_cursor < CURSOR_SLOT_COUNT) platform_set_cursor(window, g_app.shown_cursor);
    }
    repaint(window);
    return true;
}

i32 app_shutdown(void) { return 0; }

int app_main(void) {
    i32 result = app_start();
    if (result != 0) return result;
    while (app_turn()) {
    }
    return app_shutdown();
}
