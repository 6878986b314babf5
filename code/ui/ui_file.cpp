// Reading the interface file: splitting it into node lines (depth from the
// leading tabs, comments cut at an unquoted '#', quoted stretches that may
// run across lines) and applying each line's Wss pairs through the key table.
#include "ui_file.h"
#include <cstring>
#include "wss.h"

// ---------------------------------------------------------------- value syntaxes

static bool is_digit(char c) { return c >= '0' && c <= '9'; }

i32 ui_parse_integer(Span text) {
    i64 at = 0;
    bool negative = text.length > 0 && text.pointer[0] == '-';
    if (negative) at++;
    u32 number = 0;  // unsigned so that overlong numbers wrap instead of overflowing
    for (; at < text.length; at++) {
        char c = text.pointer[at];
        if (c == '_') continue;
        if (!is_digit(c)) break;
        number = number * 10u + (u32)(c - '0');
    }
    return (i32)(negative ? 0u - number : number);
}

static i32 side_of_letter(char c) {
    switch (c) {
    case 'u': return SIDE_TOP;
    case 'd': return SIDE_BOTTOM;
    case 'l': return SIDE_LEFT;
    case 'r': return SIDE_RIGHT;
    default: return -1;
    }
}

void ui_parse_sides(Span text, u16 sides[4]) {
    bool selected[4] = {true, true, true, true};
    i64 at = 0;
    while (at < text.length) {
        char c = text.pointer[at];
        if (side_of_letter(c) >= 0) {
            memset(selected, 0, sizeof selected);
            for (; at < text.length; at++) {
                char d = text.pointer[at];
                i32 side = side_of_letter(d);
                if (side >= 0) selected[side] = true;
                else if (d != ' ') break;
            }
        } else if (is_digit(c)) {
            u16 number = 0;
            for (; at < text.length && is_digit(text.pointer[at]); at++)
                number = (u16)(number * 10u + (u16)(text.pointer[at] - '0'));
            // The rest of the number's run (spaces and later digits) adds nothing.
            while (at < text.length && (text.pointer[at] == ' ' || is_digit(text.pointer[at]))) at++;
            for (int side = 0; side < 4; side++)
                if (selected[side]) sides[side] = number;
        } else {
            at++;
        }
    }
}

i64 ui_resolve_escapes(char *text, i64 length) {
    i64 out = 0;
    for (i64 at = 0; at < length; at++) {
        char c = text[at];
        if (c == '\\' && at + 1 < length) {
            char next = text[at + 1];
            char produced = next == 'n' ? '\n' : next == '\\' ? '\\' : next == '"' ? '"' : 0;
            if (produced) {
                text[out++] = produced;
                at++;  // a produced character never starts another sequence
                continue;
            }
        }
        text[out++] = c;
    }
    return out;
}

// ---------------------------------------------------------------- key table

struct KeyValue {
    Span text;
    char *bytes;  // the same bytes, writable, for escapes resolved in place
};

typedef void (*KeyApply)(UiNode *node, KeyValue value);

static bool contains(Span text, char a, char b) {
    for (i64 i = 0; i < text.length; i++)
        if (text.pointer[i] == a || text.pointer[i] == b) return true;
    return false;
}

static void set_sides(u16 sides[4], u16 top, u16 bottom, u16 left, u16 right) {
    sides[SIDE_TOP] = top;
    sides[SIDE_BOTTOM] = bottom;
    sides[SIDE_LEFT] = left;
    sides[SIDE_RIGHT] = right;
}

static void apply_class(UiNode *n, KeyValue v) {
    i32 found = node_class_from_name(v.text);
    if (found >= 0) n->node_class = (u8)found;
}
static void apply_type(UiNode *n, KeyValue v) {
    i32 found = element_id_from_name(v.text);
    if (found > 0) n->element_id = (u8)found;  // "0" and "NONE" leave the id as it is
}
static void apply_icon(UiNode *n, KeyValue v) {
    i32 found = icon_from_name(v.text);
    if (found >= 0) n->icon = (u8)found;
}
static Span unescaped(KeyValue v) { return Span{ui_resolve_escapes(v.bytes, v.text.length), v.bytes}; }
static void apply_text(UiNode *n, KeyValue v) { n->text = ui_text_add(unescaped(v)); }
static void apply_tooltip(UiNode *n, KeyValue v) { n->tooltip = ui_tooltip_add_text(unescaped(v)); }
static void apply_value(UiNode *n, KeyValue v) { n->value = ui_parse_integer(v.text); }
static void apply_w(UiNode *n, KeyValue v) { n->min_width = ui_parse_integer(v.text); }
static void apply_h(UiNode *n, KeyValue v) { n->min_height = ui_parse_integer(v.text); }
static void apply_margin(UiNode *n, KeyValue v) { ui_parse_sides(v.text, n->margin); }
static void apply_padding(UiNode *n, KeyValue v) { ui_parse_sides(v.text, n->padding); }
static void apply_generic_margin(UiNode *n, KeyValue) { set_sides(n->margin, 2, 2, 2, 2); }
static void apply_box_margin(UiNode *n, KeyValue) { set_sides(n->margin, 8, 8, 8, 8); }
static void apply_input_pad(UiNode *n, KeyValue) { set_sides(n->padding, 5, 5, 7, 7); }
static void apply_button_pad(UiNode *n, KeyValue) { set_sides(n->padding, 5, 5, 10, 10); }
static void apply_icon_button_pad(UiNode *n, KeyValue) { set_sides(n->padding, 4, 4, 4, 4); }
static void apply_stretch(UiNode *n, KeyValue v) {
    if (contains(v.text, 'x', 'w')) n->flags_b |= NODE_B_STRETCH_X;
    if (contains(v.text, 'y', 'h')) n->flags_b |= NODE_B_STRETCH_Y;
    if (contains(v.text, 'r', 'r')) n->flags_b |= NODE_B_FILL_ROW;
}
static void apply_center_content(UiNode *n, KeyValue v) {
    if (contains(v.text, 'x', 'w')) n->flags_a |= NODE_A_CENTER_X;
    if (contains(v.text, 'y', 'h')) n->flags_a |= NODE_A_CENTER_Y;
}
static void apply_center_on_row(UiNode *n, KeyValue) { n->flags_b |= NODE_B_CENTER_ON_ROW; }
static void apply_break_before(UiNode *n, KeyValue) { n->flags_b |= NODE_B_BREAK_BEFORE; }
static void apply_break_after(UiNode *n, KeyValue) { n->flags_b |= NODE_B_BREAK_AFTER; }
static void apply_solo(UiNode *n, KeyValue) { n->flags_b |= NODE_B_BREAK_BEFORE | NODE_B_BREAK_AFTER; }
static void apply_floating(UiNode *n, KeyValue) { n->flags_a |= NODE_A_FLOATING; }
static void apply_disabled(UiNode *n, KeyValue) { n->flags_a |= NODE_A_DISABLED; }
static void apply_reset_tooltip(UiNode *n, KeyValue) { n->flags_a |= NODE_A_RESET_TOOLTIP; }
// Labels fade only when their element cannot act, so the key has nothing left
// to do; older interface files still name it.
static void apply_no_text_fade(UiNode *, KeyValue) {}
static void apply_keep_largest(UiNode *n, KeyValue) { n->flags_b |= NODE_B_KEEP_LARGEST; }
static void apply_mouse_pass_through(UiNode *n, KeyValue v) {
    if (v.text.length == 5 && memcmp(v.text.pointer, "group", 5) == 0) n->flags_a |= NODE_A_PASS_THROUGH_GROUP;
    if (v.text.length == 4 && memcmp(v.text.pointer, "self", 4) == 0) n->flags_a |= NODE_A_PASS_THROUGH_SELF;
}

struct KeyEntry {
    const char *name;
    bool needs_value;  // flag keys ignore any value they are given
    KeyApply apply;
};

static const KeyEntry key_table[] = {
    {"class", true, apply_class},
    {"type", true, apply_type},
    {"icon", true, apply_icon},
    {"text", true, apply_text},
    {"tooltip", true, apply_tooltip},
    {"value", true, apply_value},
    {"w", true, apply_w},
    {"h", true, apply_h},
    {"margin", true, apply_margin},
    {"padding", true, apply_padding},
    {"generic_margin", false, apply_generic_margin},
    {"box_margin", false, apply_box_margin},
    {"input_pad", false, apply_input_pad},
    {"button_pad", false, apply_button_pad},
    {"icon_button_pad", false, apply_icon_button_pad},
    {"stretch", true, apply_stretch},
    {"center_content", true, apply_center_content},
    {"center_on_row", false, apply_center_on_row},
    {"break_before", false, apply_break_before},
    {"break_after", false, apply_break_after},
    {"solo", false, apply_solo},
    {"floating", false, apply_floating},
    {"disabled", false, apply_disabled},
    {"mouse_pass_through", true, apply_mouse_pass_through},
    {"reset_tooltip", false, apply_reset_tooltip},
    {"no_text_fade", false, apply_no_text_fade},
    {"keep_largest", false, apply_keep_largest},
};

void ui_apply_key(UiNode *node, Span key, char *value, i64 value_length, bool has_value) {
    for (const KeyEntry &entry : key_table) {
        size_t length = strlen(entry.name);
        if ((i64)length != key.length || memcmp(entry.name, key.pointer, length) != 0) continue;
        if (entry.needs_value && !has_value) return;
        entry.apply(node, KeyValue{Span{value_length, value}, value});
        return;
    }
}

// ---------------------------------------------------------------- lines

// One line of the file: its depth and its node content, trimmed.
struct FileLine {
    i64 depth;
    i64 begin, end;   // content bytes [begin, end)
    i64 next;         // where the following line starts
};

// From a '"' at `at`: the index of its closing quote, or the length when the
// file ends inside the quoted stretch.
static i64 closing_quote(const char *bytes, i64 length, i64 at) {
    for (i64 i = at + 1; i < length; i++)
        if (bytes[i] == '"' && bytes[i - 1] != '\\') return i;
    return length;
}

static i64 line_end(const char *bytes, i64 length, i64 at) {
    while (at < length && bytes[at] != '\n') at++;
    return at;
}

static FileLine split_line(const char *bytes, i64 length, i64 start) {
    FileLine line = {0, 0, 0, 0};
    i64 at = start;
    while (at < length && bytes[at] == '\t') at++;
    line.depth = at - start;
    if (at < length && bytes[at] == '#') {  // a comment line, quotes and all
        line.begin = line.end = at;
        line.next = line_end(bytes, length, at) + 1;
        return line;
    }
    while (at < length && bytes[at] == ' ') at++;
    line.begin = at;
    // The content ends at the line feed or at a '#' outside quotes; a quoted
    // stretch carries the line across line feeds.
    while (at < length && bytes[at] != '\n' && bytes[at] != '#') {
        if (bytes[at] == '"') at = closing_quote(bytes, length, at);
        if (at < length) at++;
    }
    line.end = at;
    line.next = (at < length && bytes[at] == '#' ? line_end(bytes, length, at) : at) + 1;
    while (line.end > line.begin) {
        char c = bytes[line.end - 1];
        if (c != ' ' && c != '\t' && c != '\r') break;
        line.end--;
    }
    return line;
}

static void apply_pairs(UiNode *node, char *bytes, i64 length, const FileLine &line) {
    WssReader reader = wss_reader(Span{line.end - line.begin, bytes + line.begin});
    // The byte after the content is what ended it (a trimmed space, '#', '\n').
    reader.end_byte = line.end < length ? bytes[line.end] : '\n';
    WssPair pair;
    while (wss_parse_next_key_and_value(&reader, &pair) == WSS_PAIR) {
        // The writable twin of the value span; a flag's value is empty and unused.
        char *value = pair.has_value ? bytes + (pair.value.pointer - bytes) : bytes + line.begin;
        ui_apply_key(node, pair.key, value, pair.value.length, pair.has_value);
    }
}

i64 ui_file_parse(char *bytes, i64 length) {
    i64 appended = 0;
    i64 previous_depth = 0;  // the first node line may have depth 0 or 1
    i64 at = 0;
    while (at < length) {
        FileLine line = split_line(bytes, length, at);
        at = line.next;
        if (line.end <= line.begin) continue;
        // A level skipped has no parent to hang from; the depth field holds 255 levels.
        if (line.depth > previous_depth + 1 || line.depth > 255) continue;
        UiNode *node = append_node();
        if (!node) break;  // out of memory: keep what was read
        apply_pairs(node, bytes, length, line);
        node->depth = (u8)line.depth;
        if (node_class_passive[node->node_class]) node->flags_a |= NODE_A_PASSIVE;
        previous_depth = line.depth;
        appended++;
    }
    return appended;
}
