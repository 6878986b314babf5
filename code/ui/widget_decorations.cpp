// What an element id adds over its class: the colour buttons' swatches, the
// size squares of the tool panels, the main menu's background, the recent
// files and the three read-outs under the canvas.
#include "foundation/log.h"
#include "paint/colours.h"
#include "paint/tool_state.h"
#include "paint/view.h"
#include "platform/paths.h"
#include "ui/font.h"
#include "ui/input_state.h"
#include "ui/theme.h"
#include "ui/tooltip.h"
#include "ui/ui_settings.h"
#include "ui/widgets.h"
#include "ui/zoom_label.h"

static void draw_colour_rect(const UiNode *node, Rect clip, Colour colour) {
    Surface *s = widget_surface();
    Rect r = node_rect(node);
    u32 p = color_to_pixel(colour);
    if ((p >> 24) < 255) fill_checker(s, clip, r, 8);
    fill_rect(s, clip, r, p);
    draw_outline(s, clip, r, 0x64000000);
    draw_outline(s, clip, Rect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, 0xAAFFFFFF);
}

static void colour1_rect(u32, const UiNode *node, Rect clip) { draw_colour_rect(node, clip, g_colours.colour1); }
static void colour2_rect(u32, const UiNode *node, Rect clip) { draw_colour_rect(node, clip, g_colours.colour2); }

// The square never quite fills the button, so the box's edge stays visible.
static void draw_size_square(const UiNode *node, Rect clip, i64 side) {
    if (side >= node->w - 3) side = node->w - 4;
    Rect square = {node->x + node->w / 2 - side / 2, node->y + node->h / 2 - side / 2, side, side};
    fill_rect(widget_surface(), clip, square, 0xFF000000);
}

static void full_size_square(u32, const UiNode *node, Rect clip) { draw_size_square(node, clip, node->value); }
// The air brush sprays a circle twice as wide as its square would suggest.
static void air_brush_size_square(u32, const UiNode *node, Rect clip) {
    draw_size_square(node, clip, node->value / 2);
}

static void main_menu_background(u32, const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.popup_bg);
    draw_outline(widget_surface(), clip, node_rect(node), 0x64000000);
}

static bool pointer_on_line(const UiNode *node, i64 line_y) {
    i64 x = interaction.pointer_window[0], y = interaction.pointer_window[1];
    return x >= node->x + node->padding[SIDE_LEFT] && x < node->x + node->w - node->padding[SIDE_RIGHT] &&
           y >= line_y && y < line_y + font_bold.line_height;
}

// The folder goes in the small font, a little lower, so the file name stands out.
static void recent_files(u32, const UiNode *node, Rect clip) {
    if (!ui_settings.recent_file_count || !ui_settings.recent_file_path) return;
    i64 count = ui_settings.recent_file_count();
    i64 x = node->x + node->padding[SIDE_LEFT];
    i64 y = node->y + node->padding[SIDE_TOP];
    for (i64 k = 0; k < count; k++, y += font_bold.line_height) {
        Span path = ui_settings.recent_file_path(k);
        Span folder = directory_of_path(path);
        f32 opacity = pointer_on_line(node, y) ? 1.0f : 0.4f;
        TextSize folder_size = measure_text(&font_small, folder);
        draw_text(widget_surface(), clip, &font_small, i32(x), i32(y + 3), opacity, folder);
        draw_text(widget_surface(), clip, &font_bold, i32(x + folder_size.width), i32(y), opacity,
                  file_name_of_path(path));
    }
}

static void draw_readout(const UiNode *node, Rect clip, const char *text, i64 length) {
    draw_text(widget_surface(), clip, &font_bold, i32(node->x + node->padding[SIDE_LEFT]),
              i32(node->y + node->padding[SIDE_TOP]), 1, Span{length, text});
}

// Four 64-bit decimals with their separators fit, whatever the values.
enum { READOUT_CAPACITY = 96 };

static void clamp_length(i64 *length) {
    if (*length > READOUT_CAPACITY - 1) *length = READOUT_CAPACITY - 1;
}

static void cursor_position(u32, const UiNode *node, Rect clip) {
    char text[READOUT_CAPACITY];
    i64 n = format_text(text, sizeof text, "%lld, %lld", (long long)g_view.pointer_canvas_x,
                        (long long)g_view.pointer_canvas_y);
    clamp_length(&n);
    draw_readout(node, clip, text, n);
}

static void selection_rect(u32, const UiNode *node, Rect clip) {
    const Rect &r = g_tools.selection;
    if (!has_selection(&g_tools)) {
        draw_readout(node, clip, "---", 3);
        return;
    }
    char text[READOUT_CAPACITY];
    i64 n = format_text(text, sizeof text, "%lld,%lld,%lld,%lld", (long long)r.x, (long long)r.y, (long long)r.w,
                        (long long)r.h);
    clamp_length(&n);
    draw_readout(node, clip, text, n);
}

static void zoom_readout(u32, const UiNode *node, Rect clip) {
    char text[ZOOM_LABEL_CAPACITY];
    i64 n = format_zoom_label(text, sizeof text, g_view.zoom, i32(g_view.multiplier), i32(g_view.divisor));
    if (n > ZOOM_LABEL_CAPACITY - 1) n = ZOOM_LABEL_CAPACITY - 1;
    draw_readout(node, clip, text, n);
}

static void tooltip(u32, const UiNode *node, Rect clip) { draw_tooltip(node, clip); }

struct Decoration {
    u8 element_id;
    void (*draw)(u32 index, const UiNode *node, Rect clip);
};

static const Decoration decorations[] = {
    {ElementId::TOOLTIP, tooltip},
    {ElementId::BUTTON_COLOR1_RECT, colour1_rect},
    {ElementId::BUTTON_COLOR2_RECT, colour2_rect},
    {ElementId::BUTTON_BRUSH_SIZE, full_size_square},
    {ElementId::BUTTON_AIR_BRUSH_SIZE, air_brush_size_square},
    {ElementId::BUTTON_ERASER_SIZE, full_size_square},
    {ElementId::MAIN_MENU_POPUP, main_menu_background},
    {ElementId::RECENT_FILES_CONTAINER, recent_files},
    {ElementId::CURSOR_POS, cursor_position},
    {ElementId::SELECTION_RECT, selection_rect},
    {ElementId::CANVAS_ZOOM, zoom_readout},
};

void draw_element_decoration(u32 index, const UiNode *node, Rect clip) {
    for (const Decoration &d : decorations)
        if (d.element_id == node->element_id) d.draw(index, node, clip);
}
