// What a leaf node's content measures: an icon cell, a text, an input field's
// character grid, what the layer above measures for its own leaves (the
// swatch grid, the zoom read-out), a checkbox, or the widest text a read-out
// can show. The read-out widths are measured once and kept.
#include "platform/paths.h"
#include "ui/font.h"
#include "ui/icons.h"
#include "ui/layout.h"
#include "ui/node.h"
#include "ui/selection_label.h"
#include "ui/ui_hooks.h"
#include "ui/ui_scale.h"
#include "ui/ui_settings.h"
#include "ui/ui_state_write.h"

struct InputFieldWidth {
    u8 element_id;
    i64 characters;
};

// The character widths of the text fields, each room for the longest text its
// value gives ("255,255,255,255", a density of 1000000); every field has one line.
static const InputFieldWidth input_field_widths[] = {
    {ElementId::INPUT_HUE, 3},
    {ElementId::INPUT_SATURATION, 3},
    {ElementId::INPUT_LIGHTNESS, 3},
    {ElementId::INPUT_RED, 3},
    {ElementId::INPUT_GREEN, 3},
    {ElementId::INPUT_BLUE, 3},
    {ElementId::INPUT_ALPHA, 3},
    {ElementId::INPUT_RGB, 15},
    {ElementId::INPUT_HEX, 9},
    {ElementId::INPUT_AIR_BRUSH_DENSITY, 7},
    {ElementId::INPUT_BRUSH_SIZE, 3},
    {ElementId::INPUT_FILL_TOLERANCE, 4},
    {ElementId::INPUT_SELECT_FILL_TOLERANCE, 4},
    {ElementId::INPUT_TEXT_SIZE, 4},
    {ElementId::INPUT_RESIZE_WIDTH, 5},
    {ElementId::INPUT_RESIZE_HEIGHT, 5},
    {ElementId::INPUT_RESIZE_PERCENT, 4},
    {ElementId::INPUT_NEW_WIDTH, 5},
    {ElementId::INPUT_NEW_HEIGHT, 5},
    {ElementId::INPUT_JPEG_QUALITY, 3},
    {ElementId::INPUT_CHOOSER_PATH, 56},
};

static i64 input_field_characters(u8 element_id) {
    for (const InputFieldWidth &field : input_field_widths)
        if (field.element_id == element_id) return field.characters;
    return 0;
}

static i64 text_width(const Font *font, Span text) { return measure_text(font, text).width; }

static i64 cached_width(i64 *cache, Span sample) {
    if (*cache == 0) *cache = text_width(&font_bold, sample);
    return *cache;
}

// The folder part (with its slash) is drawn in the small font, the name in bold.
static LayoutSize recent_files_size(void) {
    LayoutSize size = {0, 0};
    if (!ui_settings.recent_file_count || !ui_settings.recent_file_path) return size;
    i64 count = ui_settings.recent_file_count();
    for (i64 k = 0; k < count; k++) {
        Span path = ui_settings.recent_file_path(k);
        i64 width = text_width(&font_small, directory_of_path(path)) +
                    text_width(&font_bold, file_name_of_path(path));
        if (width > size.w) size.w = width;
    }
    size.h = font_bold.line_height * (count > 0 ? count : 0);
    return size;
}

static LayoutSize checkbox_size(void) {
    i64 box = ui_fraction(font_bold.line_height, 1.35f);
    i64 height = font_bold.line_height > box ? font_bold.line_height : box;
    return LayoutSize{box + ui_fraction(font_bold.largest_glyph_width, 0.8f), height};
}

static bool has_icon(const UiNode *node) { return node->icon != 0; }
static bool has_text(const UiNode *node) { return node->text != 0; }
static bool is_input(const UiNode *node) { return node->node_class == NodeClass::INPUT; }
static bool is_checkbox(const UiNode *node) { return node->node_class == NodeClass::CHECKBOX; }
static bool is_selection(const UiNode *node) { return node->element_id == ElementId::SELECTION_RECT; }
static bool is_cursor(const UiNode *node) { return node->element_id == ElementId::CURSOR_POS; }
static bool is_recent(const UiNode *node) {
    return node->element_id == ElementId::RECENT_FILES_CONTAINER;
}

static LayoutSize icon_size(const UiNode *node) {
    const IconEntry *icon = icon_entry(node->icon);
    return LayoutSize{icon->cell_w, icon->cell_h};
}

static LayoutSize text_size(const UiNode *node) {
    TextSize size = measure_text(&font_bold, ui_text(node->text));
    return LayoutSize{size.width, size.height};
}

static LayoutSize input_size(const UiNode *node) {
    i64 characters = input_field_characters(node->element_id);
    return LayoutSize{font_input.largest_glyph_width * characters, font_input.line_height};
}

static LayoutSize checkbox_content(const UiNode *) { return checkbox_size(); }

static LayoutSize selection_size(const UiNode *) {
    char widest[64];
    i64 length = format_selection_label(widest, sizeof widest, 9999, 9999, 9999, 9999);
    return LayoutSize{cached_width(&ui_state_write()->selection_readout_width, Span{length, widest}),
                      font_bold.line_height};
}

static LayoutSize cursor_size(const UiNode *) {
    Span widest = SPAN_LITERAL("99999,99999");
    return LayoutSize{cached_width(&ui_state_write()->cursor_readout_width, widest), font_bold.line_height};
}

static LayoutSize recent_size(const UiNode *) { return recent_files_size(); }

struct ContentRule {
    bool (*applies)(const UiNode *node);
    LayoutSize (*measure)(const UiNode *node);
};

// The first rule that applies wins, so an icon or a text outranks the class;
// the layer above's leaves come right after the input fields.
static const ContentRule first_rules[] = {{has_icon, icon_size}, {has_text, text_size}, {is_input, input_size}};
static const ContentRule later_rules[] = {
    {is_checkbox, checkbox_content}, {is_selection, selection_size}, {is_cursor, cursor_size},
    {is_recent, recent_size},
};

static bool registered_size(const UiNode *node, LayoutSize *content) {
    const UiHookSlot<UiContentSize> &measure = ui_hooks()->content_size;
    return measure.call && measure.call(measure.user, node, content);
}

template <size_t N> static bool measure_by(const ContentRule (&rules)[N], const UiNode *node, LayoutSize *content) {
    for (const ContentRule &rule : rules) {
        if (!rule.applies(node)) continue;
        *content = rule.measure(node);
        return true;
    }
    return false;
}

bool leaf_content_size(u32 index, LayoutSize *content) {
    const UiNode *node = ui_node(index);
    return measure_by(first_rules, node, content) || registered_size(node, content) ||
           measure_by(later_rules, node, content);
}
