// The text an input field shows without the focus, formatted from the
// program state, and the class painter that hands the drawing to the field.
#include "foundation/log.h"
#include "paint/colours.h"
#include "paint/tool_state.h"
#include "ui/font.h"
#include "ui/text_field.h"
#include "ui/widgets.h"

// Truncation toward zero that stays defined for colours restored from outside.
static i32 truncate_to_i32(f32 v) { return v > -2147483520.0f && v < 2147483520.0f ? i32(v) : 0; }

static Colour active_hsl(void) {
    Colour c = active_colour(&g_colours);
    rgb_to_hsl(&c);
    return c;
}

static u32 active_pixel(void) { return color_to_pixel(active_colour(&g_colours)); }
static i64 channel_byte(u32 shift) { return (active_pixel() >> shift) & 0xFF; }

static i64 write_number(char *b, i64 n, i64 value) { return format_text(b, n, "%lld", (long long)value); }

static i64 hue_text(char *b, i64 n) { return write_number(b, n, truncate_to_i32(360 * active_hsl().r)); }
static i64 saturation_text(char *b, i64 n) { return write_number(b, n, truncate_to_i32(100 * active_hsl().g)); }
static i64 lightness_text(char *b, i64 n) { return write_number(b, n, truncate_to_i32(100 * active_hsl().b)); }
static i64 red_text(char *b, i64 n) { return write_number(b, n, channel_byte(16)); }
static i64 green_text(char *b, i64 n) { return write_number(b, n, channel_byte(8)); }
static i64 blue_text(char *b, i64 n) { return write_number(b, n, channel_byte(0)); }
static i64 alpha_text(char *b, i64 n) { return write_number(b, n, channel_byte(24)); }

// Alpha is only written when the colour is not opaque.
static i64 rgb_text(char *b, i64 n) {
    u32 p = active_pixel();
    u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF, a = p >> 24;
    if (a == 255) return format_text(b, n, "%u,%u,%u", r, g, bl);
    return format_text(b, n, "%u,%u,%u,%u", r, g, bl, a);
}

static i64 hex_text(char *b, i64 n) {
    u32 p = active_pixel();
    if ((p >> 24) == 255) return format_text(b, n, "#%06x", p & 0xFFFFFFu);
    return format_text(b, n, "#%06x%02x", p & 0xFFFFFFu, p >> 24);
}

static i64 density_text(char *b, i64 n) { return write_number(b, n, g_tools.strokes.air_brush_density); }
static i64 fill_tolerance_text(char *b, i64 n) { return write_number(b, n, g_tools.fill_tolerance); }
static i64 select_tolerance_text(char *b, i64 n) { return write_number(b, n, g_tools.select_fill_tolerance); }

struct FieldFormat {
    u8 element_id;
    i64 (*format)(char *buffer, i64 capacity);
};

static const FieldFormat field_formats[] = {
    {ElementId::INPUT_HUE, hue_text},
    {ElementId::INPUT_SATURATION, saturation_text},
    {ElementId::INPUT_LIGHTNESS, lightness_text},
    {ElementId::INPUT_RED, red_text},
    {ElementId::INPUT_GREEN, green_text},
    {ElementId::INPUT_BLUE, blue_text},
    {ElementId::INPUT_ALPHA, alpha_text},
    {ElementId::INPUT_RGB, rgb_text},
    {ElementId::INPUT_HEX, hex_text},
    {ElementId::INPUT_AIR_BRUSH_DENSITY, density_text},
    {ElementId::INPUT_FILL_TOLERANCE, fill_tolerance_text},
    {ElementId::INPUT_SELECT_FILL_TOLERANCE, select_tolerance_text},
};

i64 format_input_value(u8 element_id, char *buffer, i64 capacity) {
    if (capacity > 0) buffer[0] = 0;
    for (const FieldFormat &f : field_formats) {
        if (f.element_id != element_id) continue;
        i64 length = f.format(buffer, capacity);
        return length < capacity ? length : capacity > 0 ? capacity - 1 : 0;
    }
    return 0;
}

// The field's look, focused or not, belongs with the editor whose caret
// positions it has to match.
void draw_input_field(u32 index, const UiNode *node, Rect clip) { draw_text_field(index, node, clip); }
