// Start-up, the main loop and shutdown.
#include "app.h"

#include "app_state.h"
#include "canvas_controller.h"
#include "document.h"
#include "document_message.h"
#include "document_import.h"
#include "events.h"
#include "file_commands.h"
#include "codec_options.h"
#include "image_commands.h"
#include "new_picture.h"
#include "file_chooser.h"
#include "foundation/log.h"
#include "foundation/version.h"
#include "ui/dirty_rects.h"
#include "platform/paths.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/paint_widgets.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "plugin/plugin_host.h"
#include "recent_files.h"
#include "repaint.h"
#include "settings.h"
#include "state.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/render.h"
#include "ui/theme.h"
#include "ui/input_state.h"
#include "ui/font.h"
#include "ui/tooltip.h"
#include "ui/ui_build.h"
#include "ui/ui_scale.h"
#include "ui/widgets.h"

AppState g_app;

static const char WINDOW_TITLE[] = "Pellimo  |  " PELLIMO_VERSION;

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

// A grid restored from the session keeps its colours; otherwise the default palette.
static void fill_swatches(void) {
    SwatchGrid *grid = &g_paint_document.swatches;
    if (!grid->cells && swatches_allocate(grid, grid->columns, grid->rows))
        fill_default_palette(grid);
}

// Pop-ups start closed: laid out once with the rest, then hidden.
static void lay_out_first(const WindowRecord *window) {
    ui_relayout(window->client_width, window->client_height);
    for (i64 i = 1; i < ui_node_count(); i++)
        if (ui_node(i)->node_class == NodeClass::POPUP) ui_set_node_hidden(u32(i), true);
    reset_dirty_to_full(window->client_width, window->client_height);
}

// Below this (times the interface scale) the tool bar, the canvas column's
// read-outs and the side panel no longer fit side by side.
enum : i64 { MIN_WINDOW_WIDTH = 760, MIN_WINDOW_HEIGHT = 520, MIN_WINDOW_BOTTOM_ROOM = 8 };

// The lowest control of the first layout sets the height the window needs:
// the side panel grows with the controls of the interface file.
static void set_minimum_window_size(WindowRecord *window) {
    i64 bottom = MIN_WINDOW_HEIGHT * ui_scale();
    for (i64 i = 1; i < ui_node_count(); i++) {
        const UiNode *node = ui_node(i);
        bool control = node->node_class >= NodeClass::CHECKBOX && node->node_class <= NodeClass::INPUT;
        bool shown = true;
        for (u32 n = u32(i); n && shown; n = ui_node(n)->parent) shown = !(ui_node(n)->flags_a & NODE_A_DISABLED);
        if ((control || node->node_class == NodeClass::SWATCH_LIST) && shown)
            bottom = max_i64(bottom, node->y + node->h + MIN_WINDOW_BOTTOM_ROOM * ui_scale());
    }
    platform_set_minimum_size(window, MIN_WINDOW_WIDTH * ui_scale(), bottom);
}

// The window is gone with the X server; what the user made must not go too.
static void connection_lost(void) {
    keep_canvas_now();
    flush_state_save(platform_microseconds(), true);
}

// A fault the system will end the process for: one line naming it, and the
// canvas kept for the next start to recover, if the process still can.
static void crashed(i32, Span description) {
    static bool once;
    if (once) return;
    once = true;
    log_message("Pellimo crashed: %.*s\n", (int)description.length, description.pointer);
    keep_canvas_now();
}

// The icon the window list and the task switcher show; a missing file only
// leaves the window system's default.
static void set_window_icon(void) {
    static const i64 sizes[] = {16, 32, 48, 64};
    Image sheet = {};
    if (load_image_asset(choose_png_decoder(), "config/window_icons.png", &sheet) != 0) {
        log_message("config/window_icons.png could not be loaded; the window has no icon of its own\n");
        return;
    }
    platform_set_window_icon(g_app.main_window, &sheet, sizes, (i64)(sizeof sizes / sizeof sizes[0]));
    free_image(&sheet);
}

// Chosen once, before the window opens: the settings' ui_scale, else the
// desktop's DPI. The swatch cells come from the settings in interface pixels.
static void choose_interface_scale(void) {
    ui_set_scale(g_settings.ui_scale ? i32(g_settings.ui_scale) : ui_scale_for_dpi(platform_desktop_dpi()));
    PaintSettings paint = paint_settings_of(&g_paint_document);
    paint.swatch_cell_w *= ui_scale();
    paint.swatch_cell_h *= ui_scale();
    paint_apply_settings(&g_paint_document, &paint);
}

i32 app_start(void) {
    g_app.running = true;
    g_app.desired_cursor = 1;
    g_app.shown_cursor = 0;
    frame_arena();
    register_paint_widgets();
    register_resize_panel();
    register_file_buttons();
    register_codec_options();
    register_new_picture_panel();
    register_file_chooser();
    install_default_box_styles();
    install_default_theme();
    install_default_zoom_levels(&g_paint_document.view.zoom_levels);
    load_settings();
    g_app.portable_mode = is_portable_name(executable_file_name());
    // What a killed run's cache writes left half done goes; a portable copy
    // leaves the folder alone, as it leaves its files.
    if (!g_app.portable_mode) {
        // An installed program's folders under the user's home may not exist yet.
        ensure_cache_directory();
        platform_remove_stale_temporary_files(cache_directory());
    }
    StateResult state = load_state();
    choose_interface_scale();

    WindowWish wish = {g_session.window_x,      g_session.window_y,   g_session.window_width,
                       g_session.window_height, g_session.always_on_top, g_settings.snap_window_to_edges};
    // A kept size is in screen pixels already; the first window is as large
    // as the interface drawn in it.
    if (state != STATE_APPLIED && state != STATE_OUT_OF_RANGE) {
        wish.width *= ui_scale();
        wish.height *= ui_scale();
    }
    g_app.main_window = platform_create_window(wish, SPAN_LITERAL(WINDOW_TITLE));
    if (!g_app.main_window) {
        log_message("Pellimo could not create its window\n");
        return 1;
    }
    platform_set_event_callback(handle_input_event);
    platform_set_connection_lost_callback(connection_lost);
    platform_set_crash_hook(crashed);
    platform_catch_quit_signals();
    input_state_init();

    plugins_start_up();
    load_recent_files();
    ui_texts_create();
    fill_swatches();
    ui_tooltips_create();
    if (build_interface(g_tools.current_tool) != UI_BUILD_OK) return 1;
    lay_out_first(g_app.main_window);
    set_minimum_window_size(g_app.main_window);
    set_window_icon();
    if (restore_or_create_canvas() != 0) return 1;
    open_command_line_file(platform_command_line_file());
    return 0;
}


static bool any_button_held(void) {
    return input_held(INPUT_LEFT_BUTTON) || input_held(INPUT_MIDDLE_BUTTON) || input_held(INPUT_RIGHT_BUTTON);
}

// The state file and the recovery cache write on their own time; the loop
// wakes for them even when no input comes.
static i64 keep_what_changed(void) {
    static bool held_before;
    bool held = any_button_held();
    // The end of a drag writes at once what the drag changed.
    bool drag_ended = held_before && !held;
    held_before = held;
    i64 now = platform_microseconds();
    i64 wake = earlier_wake(flush_state_save(now, drag_ended), keep_canvas_for_recovery(now));
    wake = earlier_wake(wake, canvas_timers(now));
    wake = earlier_wake(wake, ui_tooltip_tick(now));
    return earlier_wake(wake, follow_document_message(now));
}

bool app_turn(void) {
    // The first turn does not wait: the first frame is drawn while the server
    // maps the window, and its exposure only presents it.
    static i64 wake_us = 0;
    arena_reset(frame_arena());
    input_state_start_turn();
    platform_wait_for_events_until(wake_us);
    platform_dispatch_events();
    // A logout or a kill ends the program as a close would, without asking.
    if (platform_quit_requested()) g_app.running = false;
    if (!g_app.running) return false;
    // A drag moves the window many times a turn; the placement is written once.
    if (g_app.placement_changed) {
        g_app.placement_changed = false;
        request_state_save();
    }
    wake_us = earlier_wake(keep_what_changed(), imports_turn(platform_microseconds()));
    WindowRecord *window = g_app.main_window;
    g_app.window_focused = window && (window->flags & WINDOW_FOCUSED);
    if (g_app.desired_cursor != g_app.shown_cursor) {
        g_app.shown_cursor = g_app.desired_cursor;
        if (g_app.shown_cursor < CURSOR_SLOT_COUNT) platform_set_cursor(window, g_app.shown_cursor);
    }
    follow_unsaved_mark();
    ui_follow_enabled_states();
    repaint(window);
    return true;
}

i32 app_shutdown(void) {
    // Gone from the screen at once; what follows may take a moment.
    if (g_app.main_window) platform_destroy_window(g_app.main_window);
    cancel_imports_quietly();
    cache_canvas_at_exit(g_app.changes_dropped);
    flush_state_save(platform_microseconds(), true);
    // A picture still on the clipboard stays pasteable after we are gone.
    platform_clipboard_hand_over();
    platform_set_crash_hook(nullptr);
    return 0;
}

int app_main(void) {
    i32 result = app_start();
    if (result != 0) return result;
    while (app_turn()) {
    }
    return app_shutdown();
}
