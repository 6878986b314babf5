// The settings reader: the line syntax and the table of keys. A bad boolean is
// off; an unknown key, a colour that does not read and a number outside what
// the program can use keep the previous value and say so on standard output,
// with the line, so that a typo is found without guessing.
#include "app/settings.h"

#include "app/settings_values.h"
#include "foundation/image.h"
#include "foundation/log.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/view.h"
#include "platform/paths.h"
#include "platform/platform.h"
#include "plugin/plugin_host.h"
#include "ui/icons.h"
#include "ui/node.h"
#include "ui/theme.h"
#include "ui/ui_scale.h"
#include "ui/ui_settings.h"

// The handlers below change these values as soon as their line is read, while theme, icon and
// paint values wait in a SettingsRecord until the whole text has been gone through.
AppSettings g_settings = app_settings_defaults();

// Lengths are compared first because a Span carries no terminating NUL. The match is exact and
// case-sensitive, so "Auto" is not "auto".
static bool span_equals(Span a, const char *b) {
    Span s = span_from_cstr(b);
    if (a.length != s.length) return false;
    for (i64 i = 0; i < a.length; i++)
        if (a.pointer[i] != s.pointer[i]) return false;
    return true;
}

// Declared ahead so that in_range can pass a record on to report before the struct is defined.
struct SettingsRecord;
static void report(const SettingsRecord *record, Span key, const char *why);

// Both ends are allowed. A refusal is reported here, so callers only have to skip the store when
// this returns false; "jpeg_quality 0", for example, is refused with the range 1 to 100.
static bool in_range(const SettingsRecord *record, Span key, i64 value, i64 low, i64 high) {
    if (value >= low && value <= high) return true;
    // Two 64-bit numbers take at most 20 characters each, and with the 33 of the fixed text that
    // makes 73, so the message always fits.
    char why[96];
    format_text(why, sizeof why, "its numbers must be between %lld and %lld", (long long)low, (long long)high);
    report(record, key, why);
    return false;
}

// What one settings text decides for the paint core and the interface, filled
// from their current values and handed to each owner in one call at the end.
// The swatch grid and its rows go to the grid as they come, since a row needs
// the grid the lines before it made.
struct SettingsRecord {
    i64 line;  // of the line being applied, from 1
    Theme theme;
    IconEntry icons[ICON_TABLE_COUNT];
    PaintSettings paint;
};

static void report(const SettingsRecord *record, Span key, const char *why) {
    // The key points into the settings text and has no NUL of its own, so it is printed by its
    // length.
    log_message("settings.txt line %lld: %.*s ignored: %s\n", (long long)record->line, (int)key.length, key.pointer,
                why);
}

// ---------------------------------------------------------------- single values

struct BooleanKey {
    // Pairs a key with a member of AppSettings, so a plain on/off setting needs one row in the
    // table and no handler.
    const char *key;
    bool AppSettings::*field;
};
static const BooleanKey boolean_keys[] = {
    {"snap_window_to_edges", &AppSettings::snap_window_to_edges},
    {"remember_canvas", &AppSettings::remember_canvas},
    {"remove_selection_on_copy", &AppSettings::remove_selection_on_copy},
    {"remove_selection_on_cut", &AppSettings::remove_selection_on_cut},
    {"remove_selection_on_delete", &AppSettings::remove_selection_on_delete},
    {"wheel_zooms", &AppSettings::wheel_zooms},
};

// The key goes unnamed because there is nothing to refuse: whatever settings_boolean does not take
// as true is stored as 0.
static void set_zoom_center(SettingsRecord *record, Span, Span value) {
    record->paint.zoom_center_on_window = settings_boolean(value) ? 1 : 0;
}

static void set_max_recent(SettingsRecord *record, Span key, Span value) {
    i64 n = settings_integer(value);
    if (in_range(record, key, n, 0, SETTINGS_MAX_RECENT_FILES)) g_settings.max_recent_files = n;
}

static void set_recovery_interval(SettingsRecord *record, Span key, Span value) {
    i64 n = settings_integer(value);
    if (in_range(record, key, n, 0, SETTINGS_MAX_RECOVERY_INTERVAL)) g_settings.recovery_interval_seconds = n;
}

// "width height": the picture size from which opening, pasting and dropping say
// no, so that one file cannot take gigabytes unasked; "0" turns it off.
static void set_large_picture(SettingsRecord *record, Span key, Span value) {
    // The product is what is kept: "4000 3000" becomes a limit of 12000000 pixels. A missing
    // second number counts as 1, so a lone "0" is decided by the width and switches the limit off.
    i64 width = settings_integer(settings_next_token(&value));
    Span second = settings_next_token(&value);
    i64 height = second.length ? settings_integer(second) : 1;
    if (width == 0 || height == 0) {
        g_settings.large_picture_pixels = 0;
        return;
    }
    // Both sides are checked before anything is stored, so one bad number leaves the old limit
    // whole. The second check is skipped once the first fails, which gives one message per line.
    if (in_range(record, key, width, 1, IMAGE_MAX_SIDE) && in_range(record, key, height, 1, IMAGE_MAX_SIDE))
        g_settings.large_picture_pixels = width * height;
}

// "auto" (the screen's DPI decides) or a whole scale.
static void set_ui_scale(SettingsRecord *record, Span key, Span value) {
    Span word = settings_next_token(&value);
    if (span_equals(word, "auto")) {
        // 0 stands for "auto". The range for a written number starts at 1, so a literal 0 in the
        // file is refused and cannot be mistaken for it.
        g_settings.ui_scale = 0;
        return;
    }
    i64 n = settings_integer(word);
    if (in_range(record, key, n, 1, UI_SCALE_MAX)) g_settings.ui_scale = n;
}

// The encoders' options belong to the plug-in host, which hands them out.
static void set_jpeg_quality(SettingsRecord *record, Span key, Span value) {
    i64 n = settings_integer(value);
    // Handed to the host at once instead of waiting in the record; a value out of range never
    // reaches it.
    if (in_range(record, key, n, 1, 100)) host_set_option(SPAN_LITERAL("jpeg_quality"), n);
}

static void set_gif_dither(SettingsRecord *, Span, Span value) {
    host_set_option(SPAN_LITERAL("gif_dither"), settings_boolean(value) ? 1 : 0);
}

// "white" or "color2"; anything else is white.
static void set_jpeg_background(SettingsRecord *, Span, Span value) {
    g_settings.jpeg_over_colour2 = span_equals(settings_next_token(&value), "color2");
}

static void set_grid_size(SettingsRecord *record, Span key, Span value) {
    i64 n = settings_integer(value);
    if (in_range(record, key, n, 1, SETTINGS_MAX_GRID_CELL)) record->theme.canvas_transparency_grid_size = n;
}

static void set_tooltip_delay(SettingsRecord *record, Span key, Span value) {
    i64 ms = settings_integer(value);
    if (in_range(record, key, ms, 0, SETTINGS_MAX_TOOLTIP_DELAY_MS)) record->theme.tooltip_delay_ms = ms;
}

static void set_icon_fade(SettingsRecord *record, Span key, Span value) {
    f64 fade = settings_decimal(value);
    // A NaN would fail both comparisons and end up in the report, so it could not get into the
    // theme.
    if (fade >= 0 && fade <= 1) record->theme.inactive_icon_fade = (f32)fade;
    else report(record, key, "it must be between 0 and 1");
}

// ---------------------------------------------------------------- colours

struct ColourName {
    const char *name;
    u32 Theme::*field;
};
// The names a "color" line may use, each tied to the theme field it sets. A new interface colour
// needs a row here to be settable.
static const ColourName colour_names[] = {
    {"base", &Theme::base},       {"window_border1", &Theme::window_border1},
    {"window_border2", &Theme::window_border2}, {"scaler", &Theme::scaler},
    {"box_border", &Theme::box_border},         {"topbar1", &Theme::topbar1},
    {"topbar2", &Theme::topbar2},   {"canvas1", &Theme::canvas1},
    {"canvas2", &Theme::canvas2},   {"tooltip_bg", &Theme::tooltip_bg},
    {"popup_bg", &Theme::popup_bg}, {"selection_tint", &Theme::selection_tint},
};

// The value is a name followed by a colour, as in "base #202020". The field changed is the one in
// the record's theme copy, which takes effect when theme_set is called at the end of the text.
static void set_colour(SettingsRecord *record, Span key, Span value) {
    Span name = settings_next_token(&value);
    Span colour = settings_next_token(&value);
    for (const ColourName &entry : colour_names)
        if (span_equals(name, entry.name)) {
            if (!settings_colour(colour, &(record->theme.*entry.field)))
                report(record, key, "the colour must be #RGB, #RGBA, #RRGGBB or #RRGGBBAA");
            // Returns even when the colour was refused, so a known name with a bad colour is not
            // also reported as an unknown name.
            return;
        }
    report(record, key, "there is no such interface colour");
}

// ---------------------------------------------------------------- zoom levels

// "1", "/N" or "*N" with N a positive integer; 0 for anything else.
static f32 zoom_factor(Span token) {
    // Examples: "/4" gives 0.25 and "*8" gives 8, while "8" without a sign gives 0. Since no
    // accepted token yields 0, the caller can use it as the mark of a bad one.
    if (span_equals(token, "1")) return 1;
    if (token.length < 2 || (token.pointer[0] != '/' && token.pointer[0] != '*')) return 0;
    Span number = {token.length - 1, token.pointer + 1};
    // Checked before the conversion, so that "/-2" or "*2x" is turned down as a whole and not read
    // in part.
    if (!settings_all_digits(number)) return 0;
    i64 n = settings_integer(number);
    if (n < 1 || n > SETTINGS_MAX_ZOOM_FACTOR) return 0;
    return token.pointer[0] == '/' ? 1.0f / (f32)n : (f32)n;
}

// The new table is built aside and swapped in, so running out of memory keeps
// the old one.
static void set_zoom_levels(SettingsRecord *record, Span key, Span value) {
    DynArray levels;
    if (!dynarray_create(&levels, sizeof(f32), 64)) return;
    bool capped = false;
    for (Span token = settings_next_token(&value); token.length; token = settings_next_token(&value)) {
        f32 factor = zoom_factor(token);
        // A token that does not read is passed over without a message, and the levels around it
        // still count.
        if (factor == 0) continue;
        // Tested before the push, so the cap is noted only when a further valid level turns up; a
        // list of exactly the maximum length gives no message.
        if (levels.length == SETTINGS_MAX_ZOOM_LEVELS) {
            capped = true;
            break;
        }
        if (dynarray_push(&levels, sizeof(f32), &factor) < 0) {
            dynarray_free(&levels);
            return;
        }
    }
    if (capped)
        log_message("settings.txt line %lld: %.*s: only the first %d zoom levels are used\n", (long long)record->line,
                    (int)key.length, key.pointer, (int)SETTINGS_MAX_ZOOM_LEVELS);
    // The table should not be left without a level: a line with no usable token, such as "x y",
    // becomes the single level 1.
    if (levels.length == 0) {
        f32 one = 1;
        dynarray_push(&levels, sizeof(f32), &one);
    }
    // The record's former table is freed and the new one's storage passes to the record, so levels
    // must not be freed after this point.
    dynarray_free(&record->paint.zoom_levels);
    record->paint.zoom_levels = levels;
}

// ---------------------------------------------------------------- swatches

static void set_swatch_size(SettingsRecord *record, Span key, Span value) {
    i64 w = settings_integer(settings_next_token(&value));
    i64 h = settings_integer(settings_next_token(&value));
    // Width and height are stored together or not at all, so a bad height cannot leave a new width
    // beside the old height.
    if (!in_range(record, key, w, 1, SETTINGS_MAX_SWATCH_CELL) || !in_range(record, key, h, 1, SETTINGS_MAX_SWATCH_CELL)) return;
    record->paint.swatch_cell_w = (i32)w;
    record->paint.swatch_cell_h = (i32)h;
}

static void set_swatch_grid(SettingsRecord *record, Span key, Span value) {
    i64 columns = settings_integer(settings_next_token(&value));
    i64 rows = settings_integer(settings_next_token(&value));
    // A zero side asks for no grid, and while a grid has cells a size line is passed over, so the
    // rows already stored are not lost.
    if (columns == 0 || rows == 0 || g_swatches.cells) return;
    if (!in_range(record, key, columns, 1, SETTINGS_MAX_SWATCH_SIDE) || !in_range(record, key, rows, 1, SETTINGS_MAX_SWATCH_SIDE))
        return;
    swatches_allocate(&g_paint_document.swatches, (i32)columns, (i32)rows);
}

// The first number is the row, counted from 0, and the colours after it fill the columns from the
// left. A swatch_row line has to come after the grid exists; before that, or for a row beyond the
// grid, it does nothing.
static void set_swatch_row(SettingsRecord *record, Span key, Span value) {
    if (!g_swatches.cells) return;
    i64 row = settings_integer(settings_next_token(&value));
    if (row >= g_swatches.rows) return;
    const f32 k = BYTE_TO_UNIT;
    for (i32 column = 0; column < g_swatches.columns; column++) {
        Span token = settings_next_token(&value);
        // A short row is allowed: the columns it does not reach keep what they hold.
        if (!token.length) break;
        u32 c;
        if (!settings_colour(token, &c)) {
            report(record, key, "a swatch colour must be #RGB, #RGBA, #RRGGBB or #RRGGBBAA");
            // The column still advances, so a mistyped colour leaves its own swatch alone and the
            // ones after it stay in their places.
            continue;
        }
        // The packed colour has its first channel in bits 16 to 23 and its last in the top byte.
        // 0xFF336699 is therefore split into 51, 102, 153 and 255, each then scaled by k.
        swatch_store(&g_paint_document.swatches, column, (i32)row,
                     Colour{f32((c >> 16) & 0xFF) * k, f32((c >> 8) & 0xFF) * k, f32(c & 0xFF) * k, f32(c >> 24) * k});
    }
}

// ---------------------------------------------------------------- icons

static void set_icon(SettingsRecord *record, Span key, Span value) {
    i32 icon = icon_from_name(settings_next_token(&value));
    // Index 0 is refused along with negative ones, so no line can change the table's first entry.
    // The upper check keeps the write below inside the array.
    if (icon <= 0 || icon >= ICON_TABLE_COUNT) {
        report(record, key, "there is no such icon");
        return;
    }
    // The numbers are gathered here first, so a refused one returns with the icon's old entry
    // untouched. For "1 2 30 40 16 16 5 6" after the name, the entry becomes 1, 2, 5, 6, 30, 40,
    // 16, 16.
    i64 n[8];
    for (i64 &number : n) {
        number = settings_signed_integer(settings_next_token(&value));
        if (!in_range(record, key, number, -SETTINGS_MAX_ICON_NUMBER, SETTINGS_MAX_ICON_NUMBER)) return;
    }
    // Written as cell, source rectangle, offset; kept as cell, offset, source.
    record->icons[icon] = IconEntry{n[0], n[1], n[6], n[7], n[2], n[3], n[4], n[5]};
}

// ---------------------------------------------------------------- the key table

struct KeyHandler {
    // Each handler gets the key only to name it in a report, and the rest of the line as value,
    // from which it takes its own tokens.
    const char *key;
    void (*apply)(SettingsRecord *record, Span key, Span value);
};
static const KeyHandler key_handlers[] = {
    {"zoom_center_on_window", set_zoom_center},
    {"max_recent_files", set_max_recent},
    {"recovery_interval", set_recovery_interval},
    {"large_picture_limit", set_large_picture},
    {"jpeg_quality", set_jpeg_quality},
    {"gif_dither", set_gif_dither},
    {"jpeg_background", set_jpeg_background},
    {"canvas_transparency_grid_size", set_grid_size},
    {"inactive_icon_fade", set_icon_fade},
    {"tooltip_delay", set_tooltip_delay},
    {"ui_scale", set_ui_scale},
    {"zoom_levels_list", set_zoom_levels},
    {"color", set_colour},
    {"swatch_button_size", set_swatch_size},
    {"swatch_grid_size", set_swatch_grid},
    {"swatch_row", set_swatch_row},
    {"icon", set_icon},
};

// The boolean table is searched first and the first match ends the search, so a key belongs in one
// table only. Called once per line, which is why keys such as "color", "icon" and "swatch_row" can
// appear many times.
static void apply_setting(SettingsRecord *record, Span key, Span value) {
    for (const BooleanKey &entry : boolean_keys)
        if (span_equals(key, entry.key)) {
            g_settings.*entry.field = settings_boolean(value);
            return;
        }
    for (const KeyHandler &entry : key_handlers)
        if (span_equals(key, entry.key)) {
            entry.apply(record, key, value);
            return;
        }
    report(record, key, "there is no such setting");
}

// ---------------------------------------------------------------- line syntax

static bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// Gives the index of the line feed, or the text's length when the last line has none, so the
// result may not be a readable position.
static i64 end_of_line(Span text, i64 at) {
    while (at < text.length && text.pointer[at] != '\n') at++;
    return at;
}

void settings_apply_text(Span text) {
    // Starts from the values now in force, so whatever the text does not mention stays as it was
    // and a second text builds on the first.
    SettingsRecord record;
    record.theme = g_theme;
    for (i32 i = 0; i < ICON_TABLE_COUNT; i++) record.icons[i] = icon_table[i];
    record.paint = paint_settings_of(&g_paint_document);
    const char *p = text.pointer;
    i64 at = 0;
    i64 counted = 0;  // where the line count stands
    record.line = 1;
    while (at < text.length) {
        while (at < text.length && settings_is_space(p[at])) at++;
        if (at >= text.length) break;
        // Catches up on the line feeds passed since the last line, looking at each byte once. For
        // "\n\nui_scale 2" the key starts at 2, two line feeds lie before it, and the line is
        // number 3.
        for (; counted < at; counted++)
            if (p[counted] == '\n') record.line++;
        i64 line_end = end_of_line(text, at);
        // Only a line that begins with the two slashes is a comment; slashes after a value are
        // part of that value.
        if (line_end - at >= 2 && p[at] == '/' && p[at + 1] == '/') {
            at = line_end;
            continue;
        }
        i64 key_start = at;
        while (at < line_end && !settings_is_space(p[at])) at++;
        Span key = {at - key_start, p + key_start};
        while (at < line_end && is_blank(p[at])) at++;
        // Trimming from the end also takes off the carriage return of a CRLF line. The check
        // against at stops it at the value's start, so a key with nothing after it gets an empty
        // value.
        i64 value_end = line_end;
        while (value_end > at && is_blank(p[value_end - 1])) value_end--;
        apply_setting(&record, key, Span{value_end - at, p + at});
        // Leaves at on the line feed, which the skip at the top of the loop steps over. That
        // relies on settings_is_space counting a line feed as space; otherwise the loop would not
        // advance.
        at = line_end;
    }
    // The owners get their values only now, after the last line, so each is updated once however
    // many lines touched it.
    theme_set(&record.theme);
    icon_table_set(record.icons);
    paint_apply_settings(&g_paint_document, &record.paint);
}

// Takes over the buffer and frees it after use. Keys and values are spans into that buffer, so a
// handler must not keep one beyond its call. Without data nothing changes.
static void apply_settings_file(FileBuffer file) {
    if (!file.data) return;
    settings_apply_text(Span{file.size, (const char *)file.data});
    file_buffer_free(&file);
}

void load_settings(void) {
    // The order matters: the file read last wins wherever both set the same value.
    apply_settings_file(read_data_file("config/settings.txt", SETTINGS_FILE_LIMIT));
    // An installed program's own copy is read-only: what the user's file says
    // goes over it.
    Span folder = user_folder(USER_CONFIG);
    // With no user folder, the settings from the first file stand as they are.
    if (!folder.pointer) return;
    Span parts[] = {folder, SPAN_LITERAL("settings.txt"), Span{0, nullptr}};
    apply_settings_file(read_limited_file(join_path(frame_arena(), parts), SETTINGS_FILE_LIMIT));
}
