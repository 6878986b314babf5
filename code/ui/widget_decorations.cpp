// What an element id adds over its class: the size squares of the tool
// panels, the main menu's background, the recent files and the tooltip, then
// whatever the layer above registered for the id (the colour buttons' colours,
// the read-outs under the canvas).
#include <cmath>

#include "foundation/log.h"
#include "platform/paths.h"
#include "ui/font.h"
#include "ui/input_state.h"
#include "ui/layout.h"
#include "ui/theme.h"
#include "ui/tooltip.h"
#include "ui/ui_hooks.h"
#include "ui/ui_scale.h"
#include "ui/ui_settings.h"
#include "ui/widgets.h"

void draw_colour_rect(const UiNode *node, Rect clip, u32 pixel) {
    Surface *s = widget_surface();
    Rect r = node_rect(node);
    if ((pixel >> 24) < 255) fill_checker(s, clip, r, 8 * ui_scale());
    fill_rect(s, clip, r, pixel);
    const i64 line = ui_scale();
    draw_border(s, clip, r, line, 0x64000000);
    draw_border(s, clip, Rect{r.x + line, r.y + line, r.w - 2 * line, r.h - 2 * line}, line, 0xAAFFFFFF);
}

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

// The brush's tips as their buttons show them: a square, a hard disc and a
// disc that fades toward its rim (the button's value).
static void brush_shape_mark(u32, const UiNode *node, Rect clip) {
    const i64 margin = 10 * ui_scale();
    i64 side = node->w - margin < node->h - margin ? node->w - margin : node->h - margin;
    if (side < 2) return;
    const i64 x0 = node->x + ui_half(node->w - side), y0 = node->y + ui_half(node->h - side);
    if (node->value == 0) {
        fill_rect(widget_surface(), clip, Rect{x0, y0, side, side}, 0xFF000000);
        return;
    }
    const f32 c = f32(side - 1) * 0.5f, radius = f32(side) * 0.5f;
    for (i64 y = 0; y < side; y++)
        for (i64 x = 0; x < side; x++) {
            f32 dx = f32(x) - c, dy = f32(y) - c, t = sqrtf(dx * dx + dy * dy) / radius;
            f32 u = t <= 0.3f ? 1.0f : t >= 1 ? 0.0f : (1 - t) / 0.7f;
            f32 cover = node->value == 1 ? (t <= 1 ? 1.0f : 0.0f) : u * u * (3 - 2 * u);
            u32 alpha = u32(cover * 255 + 0.5f);
            if (alpha) fill_rect(widget_surface(), clip, Rect{x0 + x, y0 + y, 1, 1}, alpha << 24);
        }
}

static void popup_background(u32, const UiNode *node, Rect clip) {
    fill_rect(widget_surface(), clip, node_rect(node), g_theme.popup_bg);
    draw_border(widget_surface(), clip, node_rect(node), ui_scale(), 0x64000000);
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
        // Every name is there to click: the one under the pointer is lifted
        // as a hovered button is, none is faded.
        const f32 opacity = 1.0f;
        if (pointer_on_line(node, y))
            fill_rect(widget_surface(), clip, Rect{node->x + 1, y, node->w - 2, font_bold.line_height},
                      RECENT_FILE_HOVER);
        TextSize folder_size = measure_text(&font_small, folder);
        draw_text(widget_surface(), clip, &font_small, i32(x), i32(y + 3), opacity, folder);
        draw_text(widget_surface(), clip, &font_bold, i32(x + folder_size.width), i32(y), opacity,
                  file_name_of_path(path));
    }
}

// With PELLIMO_DEBUG=readouts every read-out drawn is written out as
// "readout ELEMENT text", so a test can read what the screen says.
void draw_node_readout(const UiNode *node, Rect clip, Span text) {
    if (node->element_id < ElementId::COUNT && ui_debug_wants(SPAN_LITERAL("readouts")))
        log_message("readout %s %.*s\n", element_id_names[node->element_id], (int)text.length, text.pointer);
    draw_text(widget_surface(), clip, &font_bold, i32(node->x + node->padding[SIDE_LEFT]),
              i32(node->y + node->padding[SIDE_TOP]), 1, text);
}

static void tooltip(u32, const UiNode *node, Rect clip) { draw_tooltip(node, clip); }

struct Decoration {
    u8 element_id;
    void (*draw)(u32 index, const UiNode *node, Rect clip);
};

static const Decoration decorations[] = {
    {ElementId::TOOLTIP, tooltip},
    {ElementId::BUTTON_BRUSH_SIZE, full_size_square},
    {ElementId::BUTTON_AIR_BRUSH_SIZE, air_brush_size_square},
    {ElementId::BUTTON_ERASER_SIZE, full_size_square},
    {ElementId::BUTTON_BRUSH_SHAPE, brush_shape_mark},
    {ElementId::MAIN_MENU_POPUP, popup_background},
    {ElementId::RESIZE_POPUP, popup_background},
    {ElementId::SAVE_PROMPT, popup_background},
    {ElementId::QUESTION_POPUP, popup_background},
    {ElementId::NEW_POPUP, popup_background},
    {ElementId::CHOOSER_POPUP, popup_background},
    {ElementId::RECENT_FILES_CONTAINER, recent_files},
};

void draw_element_decoration(u32 index, const UiNode *node, Rect clip) {
    for (const Decoration &d : decorations)
        if (d.element_id == node->element_id) d.draw(index, node, clip);
    if (node->element_id >= ElementId::COUNT) return;
    const UiHookSlot<UiPainter> &registered = ui_hooks()->decorations[node->element_id];
    if (registered.call) registered.call(registered.user, index, node, clip);
}
