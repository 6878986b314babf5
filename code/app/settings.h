// config/settings.txt: the user's options, interface colours, zoom steps,
// swatch grid and icon geometry, read once at start-up after the built-in
// defaults are installed. Values with an owner elsewhere (the theme, the view,
// the swatch grid, the icon table, the layout's swatch sizes) are written into
// that owner's record; the options nobody else owns live here.
#pragma once
#include "foundation/types.h"

struct AppSettings {
    bool snap_window_to_edges;
    bool remember_canvas;
    bool remove_selection_on_copy;
    bool remove_selection_on_cut;
    bool remove_selection_on_delete;
    i64 max_recent_files;  // 0 keeps no new entries
    i64 recovery_interval_seconds;  // a changed canvas goes to the cache this long after the change; 0: never
    i64 large_picture_pixels;       // pictures of this many pixels or more are refused; 0: no such limit
    bool wheel_zooms;               // the plain wheel zooms; off, it scrolls the view
    bool jpeg_over_colour2;         // JPEG flattens transparency over colour 2 instead of white
    i64 ui_scale;                   // screen pixels per interface pixel; 0: from the screen's DPI
};

constexpr AppSettings app_settings_defaults(void) {
    return AppSettings{true, false, false, false, false, 10, 30, i64(16384) * 16384, true, false, 0};
}

extern AppSettings g_settings;

// Reads config/settings.txt beside the executable; a missing file changes nothing.
void load_settings(void);
// Applies every recognised line of text in order; later lines win. A line
// that cannot be used (an unknown key, a bad colour, a number out of range)
// keeps the value before it and is reported with its line number.
void settings_apply_text(Span text);

// Files above this are refused whole: a settings file is a few kilobytes.
static const i64 SETTINGS_FILE_LIMIT = (i64)1 << 20;
// Upper bounds that keep outside numbers from turning into huge allocations.
enum : i64 {
    SETTINGS_MAX_RECENT_FILES = 1000,
    SETTINGS_MAX_RECOVERY_INTERVAL = 86400,
    SETTINGS_MAX_GRID_CELL = 1024,
    SETTINGS_MAX_SWATCH_CELL = 256,
    SETTINGS_MAX_SWATCH_SIDE = 256,
    SETTINGS_MAX_ZOOM_LEVELS = 1024,
    SETTINGS_MAX_ZOOM_FACTOR = 65536,
    SETTINGS_MAX_ICON_NUMBER = 4096,
    SETTINGS_MAX_TOOLTIP_DELAY_MS = 10000,
};
