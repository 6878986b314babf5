// The paint state the interface's labels show: the colour buttons' colours,
// the three read-outs under the canvas (pointer, selection, zoom), and the
// room the swatch grid and the zoom read-out take in the layout.
#include "foundation/log.h"
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "paint/text_tool.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "ui/font.h"
#include "ui/selection_label.h"
#include "ui/ui_hooks.h"
#include "ui/ui_scale.h"
#include "ui/widgets.h"
#include "ui/zoom_label.h"

static void colour1_rect(void *, u32, const UiNode *node, Rect clip) {
    draw_colour_rect(node, clip, color_to_pixel(g_colours.colour1));
}
static void colour2_rect(void *, u32, const UiNode *node, Rect clip) {
    draw_colour_rect(node, clip, color_to_pixel(g_colours.colour2));
}

// Four 64-bit decimals with their separators and names fit, whatever the values.
enum { READOUT_CAPACITY = 128 };

static void draw_readout(const UiNode *node, Rect clip, const char *text, i64 length) {
    if (length > READOUT_CAPACITY - 1) length = READOUT_CAPACITY - 1;
    draw_node_readout(node, clip, Span{length, text});
}

static void cursor_position(void *, u32, const UiNode *node, Rect clip) {
    char text[READOUT_CAPACITY];
    i64 n = format_text(text, sizeof text, "%lld, %lld", (long long)g_view.pointer_canvas_x,
                        (long long)g_view.pointer_canvas_y);
    draw_readout(node, clip, text, n);
}

static void selection_rect(void *, u32, const UiNode *node, Rect clip) {
    const Rect &r = g_tools.selection;
    if (!has_selection(&g_tools)) {
        draw_readout(node, clip, "---", 3);
        return;
    }
    char text[READOUT_CAPACITY];
    draw_readout(node, clip, text, format_selection_label(text, sizeof text, r.x, r.y, r.w, r.h));
}

static void zoom_readout(void *, u32, const UiNode *node, Rect clip) {
    char text[ZOOM_LABEL_CAPACITY];
    i64 n = format_zoom_label(text, sizeof text, g_view.zoom, i32(g_view.divisor));
    if (n > ZOOM_LABEL_CAPACITY - 1) n = ZOOM_LABEL_CAPACITY - 1;
    draw_node_readout(node, clip, Span{n, text});
}

// The text tool's panel reads the font system only once it is shown, so a
// start without the text tool never loads it.
// Interface pixels; the read-out is this many times the scale wide.
enum : i64 { FONT_NAME_WIDTH = 118 };

// The family, or in its place why the tool cannot draw.
static void text_font_name(void *, u32, const UiNode *node, Rect clip) {
    Span name = text_tool_status();
    if (name.length == 0) name = text_tool_family_name();
    // Cut at a character start until it fits.
    while (name.length > 0 && measure_text(&font_bold, name).width > FONT_NAME_WIDTH * ui_scale()) {
        name.length--;
        while (name.length > 0 && (u8(name.pointer[name.length]) & 0xC0) == 0x80) name.length--;
    }
    draw_node_readout(node, clip, name);
}

// ---------------------------------------------------------------- leaf sizes

// Rounds half away from zero the way the rest of the program does for f32.
static i32 round_to_i32(f32 value) {
    f32 rounded = value + (value < 0 ? -0.49999997f : 0.49999997f);
    if (!(rounded > -2147483520.0f && rounded < 2147483520.0f)) return 0;
    return (i32)rounded;
}

static i64 widest_zoom_label(void) {
    i64 widest = 0;
    for (i64 k = 0; k < g_view.zoom_levels.length; k++) {
        f32 zoom = *dynarray_at<f32>(&g_view.zoom_levels, k);
        char label[ZOOM_LABEL_CAPACITY];
        i64 length = format_zoom_label(label, sizeof label, zoom, zoom != 0 ? round_to_i32(1.0f / zoom) : 0);
        if (length > (i64)sizeof label - 1) length = sizeof label - 1;
        i64 width = measure_text(&font_bold, Span{length, label}).width;
        if (width > widest) widest = width;
    }
    return widest;
}

// 0 = not measured yet; the fonts and the zoom levels never change at run time.
static i64 zoom_readout_width = 0;

static bool paint_leaf_size(void *, const UiNode *node, LayoutSize *size) {
    if (node->node_class == NodeClass::SWATCH_LIST) {
        *size = LayoutSize{i64(g_swatches.cell_w) * g_swatches.columns, i64(g_swatches.cell_h) * g_swatches.rows};
        return true;
    }
    if (node->element_id == ElementId::TEXT_FONT_NAME) {
        *size = LayoutSize{FONT_NAME_WIDTH * ui_scale(), font_bold.line_height};
        return true;
    }
    if (node->element_id != ElementId::CANVAS_ZOOM) return false;
    if (zoom_readout_width == 0) zoom_readout_width = widest_zoom_label();
    *size = LayoutSize{zoom_readout_width, font_bold.line_height};
    return true;
}

void register_widget_readouts(void) {
    ui_register_decoration(ElementId::BUTTON_COLOR1_RECT, colour1_rect, nullptr);
    ui_register_decoration(ElementId::BUTTON_COLOR2_RECT, colour2_rect, nullptr);
    ui_register_decoration(ElementId::CURSOR_POS, cursor_position, nullptr);
    ui_register_decoration(ElementId::SELECTION_RECT, selection_rect, nullptr);
    ui_register_decoration(ElementId::CANVAS_ZOOM, zoom_readout, nullptr);
    ui_register_decoration(ElementId::TEXT_FONT_NAME, text_font_name, nullptr);
    ui_register_content_size(paint_leaf_size, nullptr);
}
