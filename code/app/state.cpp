// Reading, applying and writing the session record. A whole record of the
// right version is applied field by field: a value the program cannot use
// keeps its built-in default, the rest is applied.
#include "app/state.h"

#include <climits>
#include <cmath>
#include <cstring>

#include "app/app_state.h"
#include "app/document.h"
#include "foundation/log.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/paint_document.h"
#include "paint/tool_state.h"
#include "platform/paths.h"
#include "platform/platform.h"

SessionState g_session = session_state_defaults();

// What was last written or read, so a save that changes nothing costs no write.
static StateRecord last_record;
static bool last_record_valid;

static const char STATE_FILE[] = "pellimo.state";

// The colour fields sit at odd offsets of the packed record, so they are
// copied out and in rather than used through a pointer.
static_assert(sizeof(Colour) == 16, "four f32 components");

static Colour load_colour(const StateRecord &r, size_t offset) {
    Colour c;
    memcpy(&c, (const u8 *)&r + offset, sizeof c);
    return c;
}

static void store_colour(StateRecord *r, size_t offset, Colour c) { memcpy((u8 *)r + offset, &c, sizeof c); }

static bool colour_valid(Colour colour) {
    const f32 c[4] = {colour.r, colour.g, colour.b, colour.a};
    for (f32 v : c)
        if (!std::isfinite(v) || v < 0 || v > 1) return false;
    return true;
}

static bool position_valid(i32 v) {
    // The extremes stand for "centre the window".
    return v == INT32_MIN || v == INT32_MAX || (v >= -STATE_MAX_WINDOW_POSITION && v <= STATE_MAX_WINDOW_POSITION);
}

static bool between(i64 v, i64 low, i64 high) { return v >= low && v <= high; }

// A value the program cannot use falls back to its own default alone: one
// damaged field must not cost the window placement, the colours and the tools.
struct Sanitised {
    StateRecord record;
    bool any_reset;
};

// By value: the record's fields are packed, so no pointer to one may be taken.
template <typename T>
static T kept_or_default(Sanitised *s, T value, bool valid, T fallback) {
    if (valid) return value;
    s->any_reset = true;
    return fallback;
}

static void colour_or_default(Sanitised *s, size_t offset, Colour fallback) {
    if (colour_valid(load_colour(s->record, offset))) return;
    store_colour(&s->record, offset, fallback);
    s->any_reset = true;
}

static Sanitised sanitise(const StateRecord &r) {
    Sanitised s = {r, false};
    StateRecord &v = s.record;
    const SessionState d = session_state_defaults();
    const StrokeSettings &strokes = g_tools.strokes;
    bool canvas = (v.canvas_width == 0 || v.canvas_height == 0) || image_size_allowed(v.canvas_width, v.canvas_height);
    if (!canvas) {
        v.canvas_width = v.canvas_height = 0;
        s.any_reset = true;
    }
    v.window_x = kept_or_default(&s, v.window_x, position_valid(v.window_x), d.window_x);
    v.window_y = kept_or_default(&s, v.window_y, position_valid(v.window_y), d.window_y);
    v.window_width = kept_or_default(&s, v.window_width, v.window_width <= STATE_MAX_WINDOW_SIDE, d.window_width);
    v.window_height = kept_or_default(&s, v.window_height, v.window_height <= STATE_MAX_WINDOW_SIDE, d.window_height);
    colour_or_default(&s, offsetof(StateRecord, colour1), g_colours.colour1);
    colour_or_default(&s, offsetof(StateRecord, colour2), g_colours.colour2);
    v.tool = kept_or_default(&s, v.tool, between(v.tool, 1, TOOL_COUNT), g_tools.last_tool);
    auto size = [&s](i32 value, i32 fallback) {
        return kept_or_default(&s, value, between(value, 1, STATE_MAX_TOOL_SIZE), fallback);
    };
    v.brush_size = size(v.brush_size, strokes.brush_size);
    v.air_brush_size = size(v.air_brush_size, strokes.air_brush_size);
    v.eraser_size = size(v.eraser_size, strokes.eraser_size);
    i32 density = v.air_brush_density;
    i32 density_default = strokes.air_brush_density;
    v.air_brush_density = kept_or_default(&s, density, between(density, 0, STATE_MAX_DENSITY), density_default);
    return s;
}

static void apply_record(const StateRecord &r) {
    u8 flags = r.flags & STATE_FLAG_MASK;
    g_session.always_on_top = (flags & STATE_FLAG_ALWAYS_ON_TOP) != 0;
    paint_set_pixel_grid(&g_paint_document, (flags & STATE_FLAG_PIXEL_GRID) != 0);
    g_session.window_x = r.window_x;
    g_session.window_y = r.window_y;
    g_session.window_width = r.window_width;
    g_session.window_height = r.window_height;
    g_session.reserved = r.reserved;
    g_session.canvas_width = r.canvas_width;
    g_session.canvas_height = r.canvas_height;
    WorkingColours colours = g_colours;
    colours.active = (flags & STATE_FLAG_SECOND_COLOUR_ACTIVE) ? ACTIVE_COLOUR_2 : ACTIVE_COLOUR_1;
    colours.colour1 = load_colour(r, offsetof(StateRecord, colour1));
    colours.colour2 = load_colour(r, offsetof(StateRecord, colour2));
    ToolState tools = g_tools;
    tools.strokes.replace_alpha = (flags & STATE_FLAG_REPLACE_ALPHA) ? 1 : 0;
    tools.fill_contiguous = (flags & STATE_FLAG_FILL_CONTIGUOUS) ? 1 : 0;
    tools.select_fill_contiguous = (flags & STATE_FLAG_SELECT_FILL_CONTIGUOUS) ? 1 : 0;
    tools.current_tool = r.tool;
    tools.last_tool = r.tool;
    tools.strokes.brush_size = r.brush_size;
    tools.strokes.air_brush_size = r.air_brush_size;
    tools.strokes.air_brush_density = r.air_brush_density;
    tools.strokes.eraser_size = r.eraser_size;
    // Files from before the tips hold 0 there: the square brush.
    tools.strokes.brush_shape = r.zero[STATE_BRUSH_SHAPE_BYTE] < BRUSH_SHAPE_COUNT ? r.zero[STATE_BRUSH_SHAPE_BYTE] : 0;
    tools.fill_tolerance = r.fill_tolerance;
    tools.select_fill_tolerance = r.select_fill_tolerance;
    paint_set_tool_options(&g_paint_document, &colours, &tools);
}

static StateResult check_and_apply(const u8 *bytes, i64 size) {
    if (size != (i64)sizeof(StateRecord)) return STATE_WRONG_SIZE;
    StateRecord r;
    memcpy(&r, bytes, sizeof r);
    if (r.version != STATE_VERSION) return STATE_WRONG_VERSION;
    Sanitised s = sanitise(r);
    if (s.any_reset) log_message("pellimo.state: values out of range went back to their defaults\n");
    apply_record(s.record);
    // The file as read, so that a repaired record is written back at the next save.
    last_record = r;
    last_record.flags &= STATE_FLAG_MASK;
    last_record_valid = true;
    return s.any_reset ? STATE_OUT_OF_RANGE : STATE_APPLIED;
}

StateResult state_apply_bytes(const u8 *bytes, i64 size) {
    if (!bytes || size < 4) return STATE_TOO_SHORT;
    StateResult result = check_and_apply(bytes, size);
    if (g_session.window_width < STATE_MIN_WINDOW_WIDTH) g_session.window_width = STATE_MIN_WINDOW_WIDTH;
    if (g_session.window_height < STATE_MIN_WINDOW_HEIGHT) g_session.window_height = STATE_MIN_WINDOW_HEIGHT;
    return result;
}

StateResult load_state(void) {
    last_record_valid = false;
    if (g_app.portable_mode) return STATE_MISSING;
    Span path = state_path(STATE_FILE);
    if (!path.pointer) return STATE_MISSING;
    FileBuffer file = platform_read_file(path);
    if (!file.data) return STATE_MISSING;
    StateResult result = state_apply_bytes(file.data, file.size);
    file_buffer_free(&file);
    return result;
}

static i32 clamp_i32(i64 v) { return v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : (i32)v; }

StateRecord state_record_current(void) {
    StateRecord r;
    memset(&r, 0, sizeof r);
    r.version = STATE_VERSION;
    const WindowRecord *w = g_app.main_window;
    bool on_top = w ? (w->flags & WINDOW_ALWAYS_ON_TOP) != 0 : g_session.always_on_top;
    u32 flags = (on_top ? STATE_FLAG_ALWAYS_ON_TOP : 0) |
                (g_colours.active == ACTIVE_COLOUR_2 ? STATE_FLAG_SECOND_COLOUR_ACTIVE : 0) |
                ((g_tools.strokes.replace_alpha & 1) ? STATE_FLAG_REPLACE_ALPHA : 0) |
                ((g_tools.fill_contiguous & 1) ? STATE_FLAG_FILL_CONTIGUOUS : 0) |
                ((g_tools.select_fill_contiguous & 1) ? STATE_FLAG_SELECT_FILL_CONTIGUOUS : 0) |
                ((g_view.pixel_grid & 1) ? STATE_FLAG_PIXEL_GRID : 0);
    r.flags = (u8)(flags & STATE_FLAG_MASK);
    // The client rectangle: the next start asks for exactly that again, so a
    // window-manager frame never makes the window creep across restarts.
    r.window_x = w ? clamp_i32(w->client_x) : g_session.window_x;
    r.window_y = w ? clamp_i32(w->client_y) : g_session.window_y;
    r.window_width = w ? clamp_i32(w->client_width) : g_session.window_width;
    r.window_height = w ? clamp_i32(w->client_height) : g_session.window_height;
    r.reserved = g_session.reserved;
    r.canvas_width = (u32)g_canvas.image.width;
    r.canvas_height = (u32)g_canvas.image.height;
    store_colour(&r, offsetof(StateRecord, colour1), g_colours.colour1);
    store_colour(&r, offsetof(StateRecord, colour2), g_colours.colour2);
    r.tool = g_tools.last_tool;
    // A typed value may lie beyond what the record holds; it is stored clamped,
    // so the next start reads it back instead of refusing it.
    r.brush_size = (i32)clamp_i64(g_tools.strokes.brush_size, 1, STATE_MAX_TOOL_SIZE);
    r.air_brush_size = (i32)clamp_i64(g_tools.strokes.air_brush_size, 1, STATE_MAX_TOOL_SIZE);
    r.air_brush_density = (i32)clamp_i64(g_tools.strokes.air_brush_density, 0, STATE_MAX_DENSITY);
    r.eraser_size = (i32)clamp_i64(g_tools.strokes.eraser_size, 1, STATE_MAX_TOOL_SIZE);
    r.zero[STATE_BRUSH_SHAPE_BYTE] = g_tools.strokes.brush_shape;
    r.fill_tolerance = g_tools.fill_tolerance;
    r.select_fill_tolerance = g_tools.select_fill_tolerance;
    return r;
}

i32 save_state(void) {
    if (g_app.portable_mode) return 0;
    StateRecord r = state_record_current();
    if (last_record_valid && memcmp(&r, &last_record, sizeof r) == 0) return 0;
    Span path = state_path(STATE_FILE);
    if (!path.pointer) return 1;
    // Replaced whole rather than overwritten in place: a longer file left
    // behind would keep its tail and never be read back.
    i32 result = platform_write_file(path, sizeof r, &r, true);
    if (result == 0) {
        last_record = r;
        last_record_valid = true;
    }
    return result;
}

// ---------------------------------------------------------------- coalesced writes

static bool save_waiting;
static i64 last_write_us = INT64_MIN / 2;

void request_state_save(void) { save_waiting = true; }

i64 flush_state_save(i64 now_us, bool force) {
    if (!save_waiting) return -1;
    i64 due = last_write_us + STATE_WRITE_INTERVAL_US;
    if (!force && now_us < due) return due;
    save_waiting = false;
    last_write_us = now_us;
    save_state();
    return -1;
}
