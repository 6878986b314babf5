// draw_node and the painters of the simple classes (boxes, bars, labels), and
// the active-state table that toggles, checkboxes and the input handling read.
#include "ui/widgets.h"

#include "paint/colours.h"
#include "paint/tool_state.h"
#include "ui/canvas_view.h"
#include "ui/font.h"
#include "ui/icons.h"
#include "ui/input_state.h"
#include "ui/theme.h"

WidgetTarget widget_target = {};
Rect pending_preview_rect = {};

Rect node_inner_rect(const UiNode *node) {
    const u16 *p = node->padding;
    return Rect{node->x + p[SIDE_LEFT], node->y + p[SIDE_TOP], node->w - p[SIDE_LEFT] - p[SIDE_RIGHT],
                node->h - p[SIDE_TOP] - p[SIDE_BOTTOM]};
}

void draw_label(const UiNode *node, Rect clip, f32 opacity) {
    if (node->text) {
        draw_text(widget_surface(), clip, &font_bold, i32(node->x + node->padding[SIDE_LEFT]),
                  i32(node->y + node->padding[SIDE_TOP]), opacity, ui_text(node->text));
    }
    if (node->icon) {
        const IconEntry *icon = icon_entry(node->icon);
        Rect inner = node_inner_rect(node);
        i64 x = inner.x + (inner.w - icon->cell_w) / 2 + icon->offset_x;
        i64 y = inner.y + (inner.h - icon->cell_h) / 2 + icon->offset_y;
        Rect source = {icon->source_x, icon->source_y, icon->source_w, icon->source_h};
        blit_image_faded(widget_surface(), clip, &icon_atlas, source, x, y, opacity);
    }
}

// ---------------------------------------------------------------- active state

static bool always_on_top(const UiNode *) {
    const WindowRecord *window = widget_target.window;
    return window && (window->flags & WINDOW_ALWAYS_ON_TOP);
}
static bool replace_alpha(const UiNode *) { return g_tools.strokes.replace_alpha & 1; }
static bool colour1_active(const UiNode *) { return g_colours.active == ACTIVE_COLOUR_1; }
static bool colour2_active(const UiNode *) { return g_colours.active == ACTIVE_COLOUR_2; }
static bool brush_size(const UiNode *n) { return g_tools.strokes.brush_size == n->value; }
static bool air_brush_size(const UiNode *n) { return g_tools.strokes.air_brush_size == n->value; }
static bool eraser_size(const UiNode *n) { return g_tools.strokes.eraser_size == n->value; }
static bool fill_contiguous(const UiNode *) { return g_tools.fill_contiguous & 1; }
static bool select_fill_contiguous(const UiNode *) { return g_tools.select_fill_contiguous & 1; }
static bool main_menu_open(const UiNode *) {
    const UiNode *popup = ui_find_node(ElementId::MAIN_MENU_POPUP);
    return popup && !(popup->flags_a & NODE_A_DISABLED);
}

struct ActiveRule {
    u8 element_id;
    bool (*active)(const UiNode *node);
};

static const ActiveRule active_rules[] = {
    {ElementId::WINDOW_ALWAYS_ON_TOP, always_on_top},
    {ElementId::TOGGLE_REPLACE_ALPHA, replace_alpha},
    {ElementId::BUTTON_COLOR1, colour1_active},
    {ElementId::BUTTON_COLOR2, colour2_active},
    {ElementId::BUTTON_BRUSH_SIZE, brush_size},
    {ElementId::BUTTON_AIR_BRUSH_SIZE, air_brush_size},
    {ElementId::BUTTON_ERASER_SIZE, eraser_size},
    {ElementId::TOGGLE_FILL_CONTIGUOUS, fill_contiguous},
    {ElementId::TOGGLE_SELECT_FILL_CONTIGUOUS, select_fill_contiguous},
    {ElementId::MAIN_MENU_TOGGLE, main_menu_open},
};

bool is_element_active(i64 index) {
    if (index < 0 || index >= ui_node_count()) return false;
    const UiNode *node = ui_node(index);
    u8 id = node->element_id;
    if (id > ElementId::MAIN_MENU_TOGGLE) return false;
    if (id >= ElementId::TOOL_BRUSH && id <= ElementId::TOOL_COLOR_PICKER)
        return g_tools.current_tool == id - TOOL_ELEMENT_OFFSET;
    for (const ActiveRule &rule : active_rules)
        if (rule.element_id == id) return rule.active(node);
    return false;
}

// ---------------------------------------------------------------- class painters

static bool is_hovered(u32 index) { return interaction.hovered == index && index != 0; }

// The pressed look needs the button still held on this node; hover alone is lighter.
static void draw_button(u32 index, const UiNode *node, Rect clip) {
    bool hovered = is_hovered(index);
    bool pressed = hovered && interaction.pressed == index && input_held(INPUT_LEFT_BUTTON);
    draw_box(widget_surface(), clip, &box_styles[BOX_BUTTON], node_rect(node), hovered && !pressed, pressed);
    draw_label(node, clip, 1);
}

static f32 toggle_label_opacity(const UiNode *node, bool active) {
    return active || (node->flags_b & NODE_B_NO_TEXT_FADE) ? 1.0f : g_theme.inactive_icon_fade;
}

static void draw_toggle(u32 index, const UiNode *node, Rect clip) {
    bool active = is_element_active(index);
    draw_box(widget_surface(), clip, &box_styles[BOX_TOGGLE], node_rect(node), is_hovered(index), active);
    draw_label(node, clip, toggle_label_opacity(node, active));
}

static void blit_centred_icon(Rect clip, u8 icon_name, Rect box, f32 opacity) {
    const IconEntry *icon = icon_entry(icon_name);
    Rect source = {icon->source_x, icon->source_y, icon->source_w, icon->source_h};
    i64 x = box.x + (box.w - source.w) / 2, y = box.y + (box.h - source.h) / 2;
    blit_image_faded(widget_surface(), clip, &icon_atlas, source, x, y, opacity);
}

// The box sits at the node's own corner, sized from the font so it matches the text.
static void draw_checkbox(u32 index, const UiNode *node, Rect clip) {
    i64 line = font_bold.line_height;
    i64 s = i64(f32(line) * 1.35f);
    Rect box = {node->x, node->y, s, s};
    bool active = is_element_active(index);
    draw_box(widget_surface(), clip, &box_styles[BOX_TOGGLE], box, is_hovered(index), active);
    if (active) blit_centred_icon(clip, IconName::CHECKBOX_ON, box, 1);
    else blit_centred_icon(clip, IconName::CHECKBOX_OFF, box, 0.6f);
    if (!node->text) return;
    i64 x = node->x + node->padding[SIDE_LEFT] + s + i64(f32(font_bold.largest_glyph_width) * 0.8f);
    i64 y = node->y + node->padding[SIDE_TOP] + (s > line ? (s - line + 1) >> 1 : 0);
    draw_text(widget_surface(), clip, &font_bold, i32(x), i32(y), active ? 1.0f : 0.6f, ui_text(node->text));
}

static void draw_top_info(u32, const UiNode *node, Rect clip) {
    draw_box(widget_surface(), clip, &box_styles[BOX_INFO], node_rect(node), false, false);
    draw_label(node, clip, 1);
}

static void draw_popup_section(u32, const UiNode *node, Rect clip) {
    draw_outline(widget_surface(), clip, node_rect(node), 0x64000000);
}

static void draw_top_bar(u32, const UiNode *node, Rect clip) {
    Rect r = node_rect(node);
    i64 bottom = r.y + r.h - 1;
    fill_vertical_gradient(widget_surface(), clip, r, r.y, bottom, g_theme.topbar1, g_theme.topbar2);
    fill_rect(widget_surface(), clip, Rect{r.x, r.y, r.w, 1}, g_theme.box_border);
    fill_rect(widget_surface(), clip, Rect{r.x, bottom, r.w, 1}, g_theme.box_border);
}

static void draw_separator(u32, const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.box_border);
}

// Containers and plain labels; only the unsaved-changes warning has a frame.
static void draw_plain(u32, const UiNode *node, Rect clip) {
    if (node->element_id == ElementId::NOT_SAVED_WARNING)
        draw_box(widget_surface(), clip, &box_styles[BOX_WARNING], node_rect(node), false, false);
    draw_label(node, clip, 1);
}

static void draw_gradient_class(u32, const UiNode *node, Rect clip) { draw_gradient(node, clip); }
static void draw_swatch_class(u32, const UiNode *node, Rect clip) { draw_swatch_list(node, clip); }
static void draw_canvas_class(u32 index, const UiNode *, Rect clip) { draw_canvas_view(index, clip); }

typedef void (*ClassPainter)(u32 index, const UiNode *node, Rect clip);

static const ClassPainter class_painters[NodeClass::COUNT] = {
    draw_plain,                    // NONE
    draw_plain,                    // WINDOW_MOVE
    draw_plain,                    // WINDOW_SCALE_HANDLE
    draw_plain,                    // SCALE_HANDLE
    draw_plain,                    // POPUP
    draw_checkbox,                 // CHECKBOX
    draw_button,                   // BUTTON
    draw_toggle,                   // TOGGLE
    draw_input_field,              // INPUT
    draw_top_info,                 // TOP_INFO
    draw_popup_section,            // POPUP_SECT
    draw_plain,                    // TOP_BOX
    draw_top_bar,                  // TOP_BAR
    draw_separator,                // SEPARATOR
    draw_gradient_class,           // GRADIENT
    draw_swatch_class,             // SWATCH_LIST
    draw_canvas_class,             // CANVAS
};

void draw_node(u32 index, const UiNode *node, Rect clip) {
    if (!widget_surface()->pixels) return;
    if (node->node_class < NodeClass::COUNT) class_painters[node->node_class](index, node, clip);
    draw_element_decoration(index, node, clip);
}
