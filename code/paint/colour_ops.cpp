// The active colour and the colour widgets' edits. Conversions to HSL and back
// start from the active colour each time, and a gradient drag from the colour
// at its press, so repeated edits do not drift.
#include "paint/brush_size.h"
#include "colour_ops.h"

#include "foundation/log.h"

// Zero-initialised, so element_id starts at 0, the value that gradient_event and
// gradient_drag_cancel write to end a drag.
GradientDrag g_gradient_drag = {};

// Hue is held as a fraction of the full circle, so a typed 180 becomes 0.5.
static const f32 HUE_STEP = 0.0027777778f;   // one degree
static const f32 PERCENT = 0.01f;

// Alpha is the top byte, then red, green and blue, with blue lowest. The text forms use r, g, b, a
// order instead.
Colour pixel_to_color(u32 p) {
    return Colour{(f32)((p >> 16) & 0xFF) * BYTE_TO_UNIT, (f32)((p >> 8) & 0xFF) * BYTE_TO_UNIT,
                  (f32)(p & 0xFF) * BYTE_TO_UNIT, (f32)(p >> 24) * BYTE_TO_UNIT};
}

// The comparison is exact, so a difference too small to change the displayed bytes still counts as
// a new colour and is stored.
static bool same_colour(Colour a, Colour b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

// The widget edits below end here. An unchanged colour returns 0, so it asks for neither a save
// nor a redraw. Any active value other than ACTIVE_COLOUR_2 selects colour1.
u32 set_active_color(WorkingColours *colours, Colour colour) {
    Colour *active = colours->active == ACTIVE_COLOUR_2 ? &colours->colour2 : &colours->colour1;
    if (same_colour(*active, colour)) return 0;
    *active = colour;
    return PAINT_SAVE_STATE | PAINT_SHOW_COLOURS;
}

// The choice of active slot stays as it is, so the active colour becomes what the other slot held.
u32 swap_colors(WorkingColours *colours) {
    if (same_colour(colours->colour1, colours->colour2)) return 0;
    Colour first = colours->colour1;
    colours->colour1 = colours->colour2;
    colours->colour2 = first;
    return PAINT_SAVE_STATE | PAINT_SHOW_COLOURS;
}

u32 choose_active_colour(WorkingColours *colours, u8 which) {
    if (colours->active == which) return 0;
    colours->active = which;
    return PAINT_SAVE_STATE | PAINT_SHOW_COLOURS;
}

// Looks at bit 0 alone and leaves exactly 0 or 1: a stored 2 becomes 1 and a stored 3 becomes 0.
static u32 toggle_bit(u8 *flag) {
    *flag = (u8)((*flag & 1) ^ 1);
    return PAINT_SAVE_STATE;
}

u32 toggle_replace_alpha(ToolState *tools) { return toggle_bit(&tools->strokes.replace_alpha); }
u32 toggle_fill_contiguous(ToolState *tools) { return toggle_bit(&tools->fill_contiguous); }
u32 toggle_select_fill_contiguous(ToolState *tools) { return toggle_bit(&tools->select_fill_contiguous); }

// ---------------------------------------------------------------- text forms

static bool is_digit(char c) { return c >= '0' && c <= '9'; }
static bool is_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// Reads an optional leading minus, then digits with underscores skipped, and stops at the first
// other character: "1_000px" gives 1000. Text without digits gives 0, which is why commit_input
// asks is_integer_text first.
i64 parse_integer_text(Span text) {
    i64 i = 0, value = 0;
    bool negative = text.length > 0 && text.pointer[0] == '-';
    if (negative) i++;
    // Far beyond every clamp, and far from overflowing.
    const i64 saturation = (i64)1 << 40;
    for (; i < text.length; i++) {
        char c = text.pointer[i];
        if (c == '_') continue;
        if (!is_digit(c)) break;
        value = value * 10 + (c - '0');
        // Capping after each digit keeps the next multiplication by ten far inside 64 bits,
        // however long the text is.
        if (value > saturation) value = saturation;
    }
    return negative ? -value : value;
}

// Follows the same grammar as parse_integer_text but wraps modulo 256 instead of saturating: "300"
// gives 44 and "-1" gives 255.
u8 parse_u8_text(Span text) {
    i64 i = 0;
    u8 value = 0;
    bool negative = text.length > 0 && text.pointer[0] == '-';
    if (negative) i++;
    for (; i < text.length; i++) {
        char c = text.pointer[i];
        if (c == '_') continue;
        if (!is_digit(c)) break;
        value = (u8)(value * 10 + (c - '0'));
    }
    return negative ? (u8)(0u - value) : value;
}

// Accepts text when a digit follows the optional minus and any underscores. The rest is not
// checked, so "5x" passes, while "", "-" and "_" fail.
bool is_integer_text(Span text) {
    i64 i = text.length > 0 && text.pointer[0] == '-' ? 1 : 0;
    while (i < text.length && text.pointer[i] == '_') i++;
    return i < text.length && is_digit(text.pointer[i]);
}

// Leaves *i on the first character that is not a digit, and yields 0 without moving when there is
// no digit at *i.
static i64 read_number(Span text, i64 *i) {
    i64 value = 0;
    for (; *i < text.length && is_digit(text.pointer[*i]); (*i)++) {
        value = value * 10 + (text.pointer[*i] - '0');
        // 256 marks an overlarge number: a further digit makes it at least 2560, which is cut back
        // to 256, so long digit runs cannot overflow.
        if (value > 255) value = 256;  // limited to 255 when stored
    }
    return value > 255 ? 255 : value;
}

// Skips to the next digit; the first separator of a gap is free, a second
// one stands for an empty number and opens a fresh gap, so "1,,,2" reads as
// 1, 0, 2.
static void skip_gap(Span text, i64 *i, i64 *values, int *count) {
    bool separator_seen = false;
    for (; *i < text.length && !is_digit(text.pointer[*i]); (*i)++) {
        // Whitespace neither opens nor closes a gap, so "1, ,2" reads like "1,,2". Every other
        // non-digit counts as a separator, letters and signs included.
        if (is_space(text.pointer[*i])) continue;
        if (!separator_seen) {
            separator_seen = true;
            continue;
        }
        // The bound keeps a long run of separators from writing past the four values; further
        // empty numbers are dropped.
        if (*count < 4) values[(*count)++] = 0;
        separator_seen = false;
    }
}

// Alternates between reading a number and skipping a gap until four values are held or the text
// ends; anything after the fourth is ignored. Empty text gives opaque black.
Colour parse_rgb_text(Span text) {
    if (text.length == 0) return Colour{0, 0, 0, 1};
    i64 values[4] = {0, 0, 0, 255};
    int count = 0;
    i64 i = 0;
    while (count < 4) {
        values[count++] = read_number(text, &i);
        if (i >= text.length || count == 4) break;
        skip_gap(text, &i, values, &count);
        if (i >= text.length) break;
    }
    i64 r = values[0], g = values[1], b = values[2], a = values[3];
    // The count decides the meaning: "128" is an opaque grey, "128,64" the same grey with alpha
    // 64, and three numbers are an opaque colour. Empty numbers added by skip_gap count too.
    if (count == 1) g = b = r, a = 255;
    if (count == 2) a = values[1], g = b = r;
    if (count == 3) a = 255;
    return Colour{(f32)r * BYTE_TO_UNIT, (f32)g * BYTE_TO_UNIT, (f32)b * BYTE_TO_UNIT, (f32)a * BYTE_TO_UNIT};
}

static i32 hex_value(char c) {
    if (is_digit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Rejected text gives transparent black, the same result as "0000", so a caller cannot tell the
// two apart. Digits are counted up to the first non-hex character, and that count must be 3, 4, 6
// or 8.
Colour parse_hex_text(Span text) {
    const Colour none = {0, 0, 0, 0};
    i64 i = 0;
    while (i < text.length && (text.pointer[i] == ' ' || text.pointer[i] == '#')) i++;
    if (i == text.length || text.pointer[text.length - 1] == ' ') return none;
    i64 digits = 0;
    while (i + digits < text.length && hex_value(text.pointer[i + digits]) >= 0) digits++;
    if (digits != 3 && digits != 4 && digits != 6 && digits != 8) return none;
    // Alpha starts at 255 because the 3 and 6 digit forms do not supply it.
    i32 bytes[4] = {0, 0, 0, 255};
    const char *p = text.pointer + i;
    // Runs once per channel: three times for 3 or 6 digits, four times for 4 or 8. "f80" becomes
    // 255, 136, 0.
    for (int k = 0; k < (digits > 4 ? digits / 2 : digits); k++) {
        // Short forms double every digit: "f" stands for 0xff.
        bytes[k] = digits > 4 ? hex_value(p[2 * k]) * 16 + hex_value(p[2 * k + 1]) : hex_value(p[k]) * 17;
    }
    return Colour{(f32)bytes[0] * BYTE_TO_UNIT, (f32)bytes[1] * BYTE_TO_UNIT, (f32)bytes[2] * BYTE_TO_UNIT,
                  (f32)bytes[3] * BYTE_TO_UNIT};
}

// ---------------------------------------------------------------- committing an input


static Colour active_hsl(const WorkingColours *colours) {
    Colour c = active_colour(colours);
    rgb_to_hsl(&c);
    return c;
}

// Channel k of a colour record: 0..3 = r, g, b, a (or h, s, l, a).
static f32 *channel(Colour *c, int k) {
    // k is not checked and must be 0 to 3. The pointer leads into the caller's record, so writing
    // through it edits that record.
    f32 *channels[] = {&c->r, &c->g, &c->b, &c->a};
    return channels[k];
}

// Ties a numeric field to one channel. A typed hue of 400 is clamped to 360 and scaled to about 1.
struct InputRule {
    u8 element_id;
    bool hsl;    // the channel is one of the active colour's HSL
    int channel;
    i64 maximum; // typed values are clamped to 0..maximum
    f32 scale;   // and then multiplied by this
};

static const InputRule input_rules[] = {
    {ElementId::INPUT_HUE, true, 0, 360, HUE_STEP},
    {ElementId::INPUT_SATURATION, true, 1, 100, PERCENT},
    {ElementId::INPUT_LIGHTNESS, true, 2, 100, PERCENT},
    {ElementId::INPUT_RED, false, 0, 255, BYTE_TO_UNIT},
    {ElementId::INPUT_GREEN, false, 1, 255, BYTE_TO_UNIT},
    {ElementId::INPUT_BLUE, false, 2, 255, BYTE_TO_UNIT},
    {ElementId::INPUT_ALPHA, false, 3, 255, BYTE_TO_UNIT},
};

static const InputRule *input_rule(u8 element_id) {
    for (const InputRule &rule : input_rules)
        if (rule.element_id == element_id) return &rule;
    // Null tells commit_input that the field is no colour channel and belongs to its switch.
    return nullptr;
}

// Replaces one channel of a copy and stores the whole colour, so an HSL edit can change r, g and b
// together.
static u32 set_channel(WorkingColours *colours, const InputRule *rule, f32 value) {
    Colour c = rule->hsl ? active_hsl(colours) : active_colour(colours);
    *channel(&c, rule->channel) = value;
    if (rule->hsl) hsl_to_rgb(&c);
    return set_active_color(colours, c);
}

// Colour channels go through the rule table and the remaining fields through the switch. The
// result is the set of PAINT_ flags to act on, 0 when nothing was taken over.
u32 commit_input(WorkingColours *colours, ToolState *tools, u8 element_id, Span text) {
    // Half-typed or mistyped text must not turn into 0: the value stays, and
    // the field shows it again once it loses the focus.
    bool integer_field = element_id != ElementId::INPUT_RGB && element_id != ElementId::INPUT_HEX;
    if (integer_field && !is_integer_text(text)) return 0;
    if (const InputRule *rule = input_rule(element_id)) {
        i64 value = clamp_i64(parse_integer_text(text), 0, rule->maximum);
        return set_channel(colours, rule, (f32)value * rule->scale);
    }
    switch (element_id) {
    case ElementId::INPUT_RGB: return set_active_color(colours, parse_rgb_text(text));
    case ElementId::INPUT_HEX: return set_active_color(colours, parse_hex_text(text));
    case ElementId::INPUT_AIR_BRUSH_DENSITY: {
        // Below 1 it sprays nothing, as 0 does.
        i64 value = parse_integer_text(text);
        // Clamped while still 64 bits wide, since the parsed value can be as large as 2^40 and
        // would not survive the narrowing first.
        tools->strokes.air_brush_density = (i32)clamp_i64(value, 0, AIR_BRUSH_MAX_DENSITY);
        return PAINT_SAVE_STATE;
    }
    case ElementId::INPUT_BRUSH_SIZE: return type_brush_size(tools, text);
    case ElementId::INPUT_FILL_TOLERANCE: tools->fill_tolerance = parse_u8_text(text); return PAINT_SAVE_STATE;
    case ElementId::INPUT_SELECT_FILL_TOLERANCE:
        tools->select_fill_tolerance = parse_u8_text(text);
        return PAINT_SAVE_STATE;
    default: return 0;
    }
}

// ---------------------------------------------------------------- the wheel

struct WheelRule {
    // gradient_event uses this table too, but looks up the gradient id alone and ignores step.
    u8 gradient, input;  // the element ids that share the rule
    bool hsl;
    int channel;
    f32 step;
};

static const WheelRule wheel_rules[] = {
    {ElementId::GRADIENT_HUE, ElementId::INPUT_HUE, true, 0, HUE_STEP},
    {ElementId::GRADIENT_SATURATION, ElementId::INPUT_SATURATION, true, 1, PERCENT},
    {ElementId::GRADIENT_LIGHTNESS, ElementId::INPUT_LIGHTNESS, true, 2, PERCENT},
    {ElementId::GRADIENT_RED, ElementId::INPUT_RED, false, 0, BYTE_TO_UNIT},
    {ElementId::GRADIENT_GREEN, ElementId::INPUT_GREEN, false, 1, BYTE_TO_UNIT},
    {ElementId::GRADIENT_BLUE, ElementId::INPUT_BLUE, false, 2, BYTE_TO_UNIT},
    {ElementId::GRADIENT_ALPHA, ElementId::INPUT_ALPHA, false, 3, BYTE_TO_UNIT},
};

static f32 clamp_unit(f32 v) { return v < 0 ? 0 : v > 1 ? 1 : v; }

// The ends are hard stops, for hue as well: it does not wrap from 1 to 0. A step against a stop
// leaves a channel already there unchanged.
static u32 wheel_channel(WorkingColours *colours, bool hsl, int k, f32 step) {
    Colour c = hsl ? active_hsl(colours) : active_colour(colours);
    *channel(&c, k) = clamp_unit(*channel(&c, k) + step);
    if (hsl) hsl_to_rgb(&c);
    return set_active_color(colours, c);
}

// Counts the digit runs that start at or before char_index. In "10,20,30" index 4 has passed two
// starts and gives component 1; the comma at index 2 still belongs to component 0. An index before
// the text gives 0, one past its end the last number.
i32 rgb_component_at(Span text, i64 char_index) {
    i32 numbers = 0;
    for (i64 i = 0; i < text.length && i <= char_index; i++)
        if (is_digit(text.pointer[i]) && (i == 0 || !is_digit(text.pointer[i - 1]))) numbers++;
    i32 component = numbers > 0 ? numbers - 1 : 0;
    return component > 3 ? 3 : component;
}

u32 wheel_on_color_widget(WorkingColours *colours, u8 element_id, i32 step, i64 char_index) {
    for (const WheelRule &rule : wheel_rules)
        if (rule.gradient == element_id || rule.input == element_id)
            return wheel_channel(colours, rule.hsl, rule.channel, (f32)step * rule.step);
    if (element_id != ElementId::INPUT_RGB) return 0;
    // The text the input shows: the bytes joined by ",", alpha only when not opaque.
    u32 p = color_to_pixel(active_colour(colours));
    char text[32];
    // char_index refers to the displayed characters, so the same text is rebuilt to find the
    // number under the pointer. An opaque colour shows no fourth number, so the wheel cannot reach
    // alpha here.
    i64 length = (p >> 24) == 255
                     ? format_text(text, sizeof text, "%u,%u,%u", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
                     : format_text(text, sizeof text, "%u,%u,%u,%u", (p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF,
                                   p >> 24);
    i32 component = rgb_component_at(Span{length, text}, char_index);
    return wheel_channel(colours, false, component, (f32)step * BYTE_TO_UNIT);
}

// The sum is narrowed to a byte and so wraps: one step up from 255 gives 0, one down from 0 gives
// 255.
u32 wheel_on_tolerance(ToolState *tools, u8 element_id, i32 step) {
    u8 *tolerance = element_id == ElementId::INPUT_FILL_TOLERANCE          ? &tools->fill_tolerance
                    : element_id == ElementId::INPUT_SELECT_FILL_TOLERANCE ? &tools->select_fill_tolerance
                                                                           : nullptr;
    if (!tolerance) return 0;
    *tolerance = (u8)(*tolerance + step);
    return PAINT_SAVE_STATE;
}

// ---------------------------------------------------------------- the gradient bars

static f32 gradient_position(const UiNode *node, i64 pointer_x) {
    i64 left = node->padding[SIDE_LEFT], right = node->padding[SIDE_RIGHT];
    i64 span = node->w - left - right;
    // Padding can use up the whole width; returning here avoids dividing by zero.
    if (span <= 0) return 0;
    // With x 100, width 220 and padding 10 on both sides, the span is 200 and a pointer at 160
    // gives 0.25. Positions left of the bar give 0.
    f32 t = (f32)max_i64(0, pointer_x - node->x - left) / (f32)span;
    return t > 1 ? 1 : t;
}

u32 gradient_event(WorkingColours *colours, GradientDrag *drag, const UiNode *node, i64 pointer_x,
                   const InputEvent *event) {
    bool left = event->type == EVENT_BUTTON && event->button.button == BUTTON_LEFT;
    // A press records the starting colours and then falls through to the loop, so a click without
    // movement already sets the channel.
    if (left && event->button.state == KEY_PRESSED) {
        *drag = GradientDrag{node->element_id, active_colour(colours), active_hsl(colours)};
    } else if (left && event->button.state == KEY_RELEASED) {
        drag->element_id = 0;
        return 0;
    } else if (event->type != EVENT_POINTER_MOVED || drag->element_id != node->element_id) {
        // Movement counts only for the node where the press happened; other buttons and event
        // types end here as well.
        return 0;
    }
    for (const WheelRule &rule : wheel_rules) {
        if (rule.gradient != drag->element_id) continue;
        // Each move starts again from the colour at the press. Dragging lightness to 0 makes the
        // active colour black, which has no hue or saturation to read back, but the recorded HSL
        // still holds them.
        Colour c = rule.hsl ? drag->hsl : drag->colour;
        *channel(&c, rule.channel) = gradient_position(node, pointer_x);
        if (rule.hsl) hsl_to_rgb(&c);
        return set_active_color(colours, c);
    }
    return 0;
}

// The colour reached so far stays active; later moves are ignored until a new press.
void gradient_drag_cancel(GradientDrag *drag) { drag->element_id = 0; }
