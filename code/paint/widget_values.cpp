// What the paint state makes of the interface's controls: which tool, colour,
// size and toggle buttons show as active, which buttons cannot act now, and
// the text an input field shows without the focus.
#include "foundation/log.h"
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/text_tool.h"
#include "paint/tool_state.h"
#include "paint/undo.h"
#include "paint/view.h"
#include "ui/ui_hooks.h"

// ---------------------------------------------------------------- active state

static bool current_tool(void *, const UiNode *n) { return g_tools.current_tool == n->element_id - TOOL_ELEMENT_OFFSET; }
// Only bit 0 of a toggle decides, here and in the other rules that mask with 1.
static bool replace_alpha(void *, const UiNode *) { return g_tools.strokes.replace_alpha & 1; }
static bool colour1_active(void *, const UiNode *) { return g_colours.active == ACTIVE_COLOUR_1; }
static bool colour2_active(void *, const UiNode *) { return g_colours.active == ACTIVE_COLOUR_2; }
// The button carries its own size in n->value, so one rule serves the whole row of size buttons;
// the shape and gradient mode rules work the same way.
static bool brush_size(void *, const UiNode *n) { return g_tools.strokes.brush_size == n->value; }
static bool air_brush_size(void *, const UiNode *n) { return g_tools.strokes.air_brush_size == n->value; }
static bool eraser_size(void *, const UiNode *n) { return g_tools.strokes.eraser_size == n->value; }
static bool brush_shape(void *, const UiNode *n) { return g_tools.strokes.brush_shape == n->value; }
static bool fill_contiguous(void *, const UiNode *) { return g_tools.fill_contiguous & 1; }
static bool select_fill_contiguous(void *, const UiNode *) { return g_tools.select_fill_contiguous & 1; }
static bool gradient_mode(void *, const UiNode *n) { return g_tools.gradient_mode == n->value; }
static bool gradient_transparent(void *, const UiNode *) { return g_tools.gradient_transparent & 1; }
static bool shape_kind(void *, const UiNode *n) { return g_tools.shape_kind == n->value; }
static bool shape_filled(void *, const UiNode *) { return g_tools.shape_filled & 1; }
static bool shape_hard_edges(void *, const UiNode *) { return g_tools.shape_hard_edges & 1; }
static bool can_undo(void *, const UiNode *) { return undo_available(&g_canvas); }
static bool can_redo(void *, const UiNode *) { return redo_available(&g_canvas); }
static bool pixel_grid(void *, const UiNode *) { return g_view.pixel_grid & 1; }
// Calls the one-argument has_selection of the tool state, not itself; the argument count selects
// the overload.
static bool has_selection(void *, const UiNode *) { return has_selection(&g_tools); }
static bool text_bold(void *, const UiNode *) { return text_tool.settings.bold; }
static bool text_italic(void *, const UiNode *) { return text_tool.settings.italic; }

// Pairs an element with the predicate that answers for it. enabled_rules uses the same struct, and
// there a true result means the button can act.
struct ActiveRule {
    u8 element_id;
    UiActiveRule active;
};

// The tool buttons are absent here because register_widget_values covers them by their id range.
static const ActiveRule active_rules[] = {
    {ElementId::TOGGLE_REPLACE_ALPHA, replace_alpha},
    {ElementId::BUTTON_COLOR1, colour1_active},
    {ElementId::BUTTON_COLOR2, colour2_active},
    {ElementId::BUTTON_BRUSH_SIZE, brush_size},
    {ElementId::BUTTON_AIR_BRUSH_SIZE, air_brush_size},
    {ElementId::BUTTON_ERASER_SIZE, eraser_size},
    {ElementId::BUTTON_BRUSH_SHAPE, brush_shape},
    {ElementId::TOGGLE_FILL_CONTIGUOUS, fill_contiguous},
    {ElementId::TOGGLE_SELECT_FILL_CONTIGUOUS, select_fill_contiguous},
    {ElementId::BUTTON_GRADIENT_MODE, gradient_mode},
    {ElementId::TOGGLE_GRADIENT_TRANSPARENT, gradient_transparent},
    {ElementId::BUTTON_SHAPE_KIND, shape_kind},
    {ElementId::TOGGLE_SHAPE_FILLED, shape_filled},
    {ElementId::TOGGLE_SHAPE_HARD_EDGES, shape_hard_edges},
    {ElementId::TOGGLE_PIXEL_GRID, pixel_grid},
    {ElementId::TOGGLE_TEXT_BOLD, text_bold},
    {ElementId::TOGGLE_TEXT_ITALIC, text_italic},
};

// The buttons that cannot act in every state of the document.
static const ActiveRule enabled_rules[] = {
    {ElementId::BUTTON_UNDO, can_undo},
    {ElementId::BUTTON_REDO, can_redo},
    {ElementId::SELECT_CROP, has_selection},
    {ElementId::SELECT_EXPAND, has_selection},
    {ElementId::SELECT_REPLACE, has_selection},
};

// ---------------------------------------------------------------- field texts

// Truncation toward zero that stays defined for colours restored from outside.
static i32 truncate_to_i32(f32 v) { return v > -2147483520.0f && v < 2147483520.0f ? i32(v) : 0; }

// After the conversion the Colour fields hold other things than their names say: r is hue, g
// saturation and b lightness. The conversion works on a local copy, so the active colour itself
// stays in RGB.
static Colour active_hsl(void) {
    Colour c = active_colour(&g_colours);
    rgb_to_hsl(&c);
    return c;
}

static u32 active_pixel(void) { return color_to_pixel(active_colour(&g_colours)); }
// Pixels hold alpha in the top byte, then red, green and blue. For 0xFF336699 a shift of 16 gives
// 0x33, shown as 51.
static i64 channel_byte(u32 shift) { return (active_pixel() >> shift) & 0xFF; }

// The cast makes the argument match %lld whatever type i64 is. The result of format_text is passed
// on as the field's text length.
static i64 write_number(char *b, i64 n, i64 value) { return format_text(b, n, "%lld", (long long)value); }

static i64 hue_text(void *, char *b, i64 n) { return write_number(b, n, truncate_to_i32(360 * active_hsl().r)); }
static i64 saturation_text(void *, char *b, i64 n) {
    // Shown as a percentage, also cut: 0.758 gives 75.
    return write_number(b, n, truncate_to_i32(100 * active_hsl().g));
}
static i64 lightness_text(void *, char *b, i64 n) {
    return write_number(b, n, truncate_to_i32(100 * active_hsl().b));
}
static i64 red_text(void *, char *b, i64 n) { return write_number(b, n, channel_byte(16)); }
static i64 green_text(void *, char *b, i64 n) { return write_number(b, n, channel_byte(8)); }
static i64 blue_text(void *, char *b, i64 n) { return write_number(b, n, channel_byte(0)); }
// Alpha is shown from 0 to 255 like the colour channels, not as a percentage.
static i64 alpha_text(void *, char *b, i64 n) { return write_number(b, n, channel_byte(24)); }

// Alpha is only written when the colour is not opaque.
static i64 rgb_text(void *, char *b, i64 n) {
    u32 p = active_pixel();
    u32 r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, bl = p & 0xFF, a = p >> 24;
    if (a == 255) return format_text(b, n, "%u,%u,%u", r, g, bl);
    // Alpha moves from the front of the pixel to the end of the text: 0x80FF0000 reads
    // 255,0,0,128.
    return format_text(b, n, "%u,%u,%u,%u", r, g, bl, a);
}

static i64 hex_text(void *, char *b, i64 n) {
    u32 p = active_pixel();
    // The padding to six digits keeps leading zeros, so opaque blue reads #0000ff. A colour that
    // is not opaque gets two more digits at the end: 0x80FF0000 becomes #ff000080.
    if ((p >> 24) == 255) return format_text(b, n, "#%06x", p & 0xFFFFFFu);
    return format_text(b, n, "#%06x%02x", p & 0xFFFFFFu, p >> 24);
}

static i64 brush_size_text(void *, char *b, i64 n) { return write_number(b, n, g_tools.strokes.brush_size); }
static i64 density_text(void *, char *b, i64 n) { return write_number(b, n, g_tools.strokes.air_brush_density); }
static i64 fill_tolerance_text(void *, char *b, i64 n) { return write_number(b, n, g_tools.fill_tolerance); }
static i64 select_tolerance_text(void *, char *b, i64 n) {
    return write_number(b, n, g_tools.select_fill_tolerance);
}

static i64 text_size_text(void *, char *b, i64 n) { return write_number(b, n, text_tool.settings.size); }

// Ties an input field to the function that writes its text into the buffer b of n bytes and
// returns the length.
struct FieldFormat {
    u8 element_id;
    UiValueText format;
};

// A new field needs a row here, as registration walks this table.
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
    {ElementId::INPUT_BRUSH_SIZE, brush_size_text},
    {ElementId::INPUT_FILL_TOLERANCE, fill_tolerance_text},
    {ElementId::INPUT_SELECT_FILL_TOLERANCE, select_tolerance_text},
    {ElementId::INPUT_TEXT_SIZE, text_size_text},
};

// Hands the rules to the interface, which calls them back with the node. The state is read from
// globals at each call, so nothing has to be registered again when a tool or colour changes, and
// the user pointer stays null.
void register_widget_values(void) {
    // Relies on the tool ids being consecutive from TOOL_BRUSH to TOOL_SHAPE: every id between
    // them gets the current_tool rule. As id is a u8, TOOL_SHAPE has to stay below 255, or the
    // counter would wrap and the loop would not end.
    for (u8 id = ElementId::TOOL_BRUSH; id <= ElementId::TOOL_SHAPE; id++)
        ui_register_active_rule(id, current_tool, nullptr);
    for (const ActiveRule &rule : active_rules) ui_register_active_rule(rule.element_id, rule.active, nullptr);
    // The predicate goes to the enabled hook here, so it governs whether the button can act and
    // not whether it looks pressed.
    for (const ActiveRule &rule : enabled_rules) ui_register_enabled_rule(rule.element_id, rule.active, nullptr);
    for (const FieldFormat &f : field_formats) ui_register_input_value(f.element_id, f.format, nullptr);
}
