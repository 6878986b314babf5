// The read-out texts of the tooltip kinds that show the paint state, and the
// colour under the picker that the colour-pick tooltip previews.
#include "paint/tooltip_readouts.h"

#include <cstdarg>

#include "foundation/log.h"
#include "paint/canvas.h"
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/selection_state.h"
#include "paint/transform.h"
#include "ui/input_state.h"
#include "ui/ui_hooks.h"

// Appends to a fixed buffer, cutting what does not fit; the buffer stays terminated.
struct TextWriter {
    char *buffer;
    i64 capacity;
    // Excludes the terminator and stays at or below capacity - 1, so buffer + length is where the
    // next put continues.
    i64 length;
};

static void put(TextWriter *w, const char *format, ...) PRINTF_LIKE(2, 3);
static void put(TextWriter *w, const char *format, ...) {
    // A full buffer has room for its terminator only, so later puts leave it as it is.
    if (w->length >= w->capacity - 1) return;
    va_list args;
    va_start(args, format);
    i64 n = format_text_v(w->buffer + w->length, w->capacity - w->length, format, args);
    va_end(args);
    // A result as large as the space left means the text was cut, so length stops at the
    // terminator. With capacity 64 and length 60, a result of 10 is not below 4 and length becomes
    // 63.
    w->length = n < w->capacity - w->length ? w->length + n : w->capacity - 1;
}

// Exact float equality on purpose: only a swatch made from this very pixel
// matches, as the colour picker's question is "is this colour in my palette?".
static bool find_swatch(u32 p, i32 *column, i32 *row) {
    // Multiplying by the reciprocal can differ in the last bit from dividing by 255, so under
    // exact equality the form of this conversion decides which swatches match.
    const f32 scale = 1.0f / 255.0f;
    Colour want = {f32((p >> 16) & 0xFF) * scale, f32((p >> 8) & 0xFF) * scale, f32(p & 0xFF) * scale,
                   f32(p >> 24) * scale};
    // Row by row from the top: of several equal swatches the uppermost, then leftmost, is
    // reported.
    for (i32 r = 0; r < g_swatches.rows; r++)
        for (i32 c = 0; c < g_swatches.columns; c++) {
            const Colour *s = swatch_at(&g_swatches, c, r);
            if (s && s->r == want.r && s->g == want.g && s->b == want.b && s->a == want.a) {
                *column = c, *row = r;
                return true;
            }
        }
    // Without a match column and row keep the caller's values.
    return false;
}

// Without capacity not even the terminator is written. Otherwise the result is the length after
// cutting, which callers can append as it is.
i64 format_color_info(u32 pixel, bool with_position, char *buffer, i64 capacity) {
    if (capacity <= 0) return 0;
    TextWriter w = {buffer, capacity, 0};
    buffer[0] = 0;
    u32 r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF, a = pixel >> 24;
    // Alpha sits in the pixel's top byte but is written last: 0x80336699 gives "51, 102, 153, 128"
    // and #33669980, while 0xFF336699 drops the alpha and gives #336699.
    if (a == 255) put(&w, "RGB:  %u, %u, %u\nHex:  #%02x%02x%02x", r, g, b, r, g, b);
    else put(&w, "RGBA: %u, %u, %u, %u\nHex:  #%02x%02x%02x%02x", r, g, b, a, r, g, b, a);
    if (!with_position) return w.length;
    i32 column = 0, row = 0;
    if (find_swatch(pixel, &column, &row)) put(&w, "\nSwatch: %d,%d", column + 1, row + 1);
    else put(&w, "\nSwatch: no swatch for this color.");
    // The position comes from the live pointer and not from the arguments, so it fits the colour
    // only if pixel was read at that same spot.
    put(&w, "\nPosition: %lld, %lld", (long long)interaction.pointer_canvas[0],
        (long long)interaction.pointer_canvas[1]);
    return w.length;
}

// With no buffer the call only measures; a minus sign counts too, so -12 is 3 wide.
static i64 decimal_width(i64 v) { return format_text(nullptr, 0, "%lld", (long long)v); }
static i64 at_least_zero(i64 v) { return v < 0 ? 0 : v; }
// The result is a "%.*s" precision. A negative one would count as not given and print all 12
// spaces, so pads pass through at_least_zero first.
static int spaces_for(i64 pad) { return int(pad > 12 ? 12 : pad); }

// Sums wrap instead of overflowing: margins come from a drag of any length.
static i64 sum(i64 a, i64 b, i64 c) { return i64(u64(a) + u64(b) + u64(c)); }

// For a 100 x 80 canvas with margins 5, 10, 7, 120 the right is 3 wide and the left 1, so pad2 is
// 2 and c is 2 + 1 + 2 = 5. Top gets 5 - 0 = 5 spaces, bottom 5 - 1 = 4, and the new size reads
// 227, 95.
i64 format_resize_readout(i64 width, i64 height, const i64 margins[4], char *buffer, i64 capacity) {
    if (capacity <= 0) return 0;
    static const char spaces[] = "            ";  // 12: the widest indent written
    i64 top = margins[0], bottom = margins[1], left = margins[2], right = margins[3];
    // Left is indented to end under right's width; c is the middle of the gap.
    i64 pad2 = at_least_zero(decimal_width(right) - decimal_width(left));
    i64 c = pad2 + decimal_width(left) + 2;
    // Half of each number's width goes left of c. A number too wide for that starts at column 0
    // instead of getting a negative pad.
    i64 pad1 = at_least_zero(c - decimal_width(top) / 2), pad3 = at_least_zero(c - decimal_width(bottom) / 2);
    TextWriter w = {buffer, capacity, 0};
    put(&w, "%lld, %lld -> %lld, %lld\n\n%.*s%lld\n%.*s%lld    %lld\n%.*s%lld", (long long)width, (long long)height,
        (long long)sum(width, left, right), (long long)sum(height, top, bottom), spaces_for(pad1), spaces,
        (long long)top, spaces_for(pad2), spaces, (long long)left, (long long)right, spaces_for(pad3), spaces,
        (long long)bottom);
    return w.length;
}

// A fully zero pixel on the canvas also gives 0, so callers cannot tell it from a pointer outside.
u32 canvas_pixel_under_pointer(void) {
    const Image &image = g_canvas.image;
    i64 x = interaction.pointer_canvas[0], y = interaction.pointer_canvas[1];
    if (!image.pixels || x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    // Capacity counts bytes, hence the division by 4: the pixel must lie within the storage as
    // well as within the stated size. Both coordinates are known to be non-negative here, so the
    // unsigned casts keep their values.
    if (u64(y) * u64(image.width) + u64(x) >= image.capacity / 4) return 0;
    return ((const u32 *)image.pixels)[y * image.width + x];
}

// ---------------------------------------------------------------- the kinds

static const char SWATCH_HELP[] =
    "Color swatches.\nLeft click to select Color1, right click to select Color2.\n"
    "Hold CTRL to overwrite the swatch with the active color.\n\n";

static void append(StrBuf *text, const char *bytes, i64 length) { strbuf_append_bytes(text, length, bytes); }

// Off the canvas the pixel is 0, so the text shows RGBA 0, 0, 0, 0 with the pointer's position
// still below it.
static bool colour_pick_text(void *, StrBuf *text) {
    char info[COLOR_INFO_CAPACITY];
    append(text, info, format_color_info(canvas_pixel_under_pointer(), true, info, sizeof info));
    return true;
}

static bool select_rect_text(void *, StrBuf *text) {
    const Rect &r = g_selection.drag;
    char line[SELECT_READOUT_CAPACITY];
    TextWriter w = {line, sizeof line, 0};
    // Holds the handle's number plus one, so zero means none is held and handle 0 still counts.
    if (g_selection.transform.handle) {
        // A handle of the floating picture is being dragged.
        i64 width, height;
        f64 degrees;
        // These are the sides of the shape before turning, not of the upright box around it.
        // Angles from 359.95 degrees come back as 0, so one decimal never shows 360.0.
        transform_readout_values(&g_selection, &width, &height, &degrees);
        put(&w, "Size: %lld x %lld px\nAngle: %.1f degrees", (long long)width, (long long)height, degrees);
        append(text, line, w.length);
        return true;
    }
    put(&w, "Pos: %lld, %lld\nSize: %lld, %lld", (long long)r.x, (long long)r.y, (long long)r.w, (long long)r.h);
    append(text, line, w.length);
    return true;
}

// Window managers take Alt drags for themselves, so the other ways are named.
static const char RESIZE_BOTH_SIDES[] = "\n\nAlt, Ctrl+Alt or Shift: both opposite sides";
static const char RESIZE_AT_LIMIT[] = "\nAt the limit: 1 to 65,535 pixels a side, 268,435,456 in all";

static bool resize_text(void *, StrBuf *text) {
    char lines[RESIZE_READOUT_CAPACITY];
    // The image still has its old size while the margins are pending, so the new size is worked
    // out from both.
    i64 n = format_resize_readout(g_canvas.image.width, g_canvas.image.height, g_selection.pending_margins, lines,
                                  sizeof lines);
    append(text, lines, n);
    append(text, RESIZE_BOTH_SIDES, sizeof RESIZE_BOTH_SIDES - 1);
    if (g_selection.pending_at_limit) append(text, RESIZE_AT_LIMIT, sizeof RESIZE_AT_LIMIT - 1);
    return true;
}

static bool swatch_text(void *, StrBuf *text) {
    const Colour *hovered = swatch_at(&g_swatches, g_swatches.hovered_column, g_swatches.hovered_row);
    char info[COLOR_INFO_CAPACITY];
    // Where swatch_at gives null the text falls back to pixel 0. The position lines are left out,
    // as they would describe the canvas and not the hovered swatch.
    i64 n = format_color_info(hovered ? color_to_pixel(*hovered) : 0, false, info, sizeof info);
    append(text, SWATCH_HELP, sizeof SWATCH_HELP - 1);
    append(text, info, n);
    return true;
}

// Reads the same pixel as colour_pick_text, so preview and text agree.
static u32 pick_preview(void *) { return canvas_pixel_under_pointer(); }

// The callbacks ignore their context argument and read the global paint state when called, so null
// is passed for each.
void register_tooltip_readouts(void) {
    ui_register_readout(TOOLTIP_KIND_COLOR_PICK, colour_pick_text, nullptr);
    ui_register_readout(TOOLTIP_KIND_SELECT_RECT, select_rect_text, nullptr);
    ui_register_readout(TOOLTIP_KIND_RESIZE, resize_text, nullptr);
    ui_register_readout(TOOLTIP_KIND_SWATCH, swatch_text, nullptr);
    ui_register_pick_preview(pick_preview, nullptr);
}
