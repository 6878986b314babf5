// The colour sliders: one bar per channel of the active colour, in HSL or
// RGBA, with a marker at the channel's current value.
#include "paint/colours.h"
#include "paint/paint_widgets.h"
#include "ui/ui_scale.h"
#include "ui/widgets.h"

static const u32 hue_stops[7] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF,
                                 0xFF0000FF, 0xFFFF00FF, 0xFFFF0000};

void hue_segment_widths(i64 w, i64 widths[6]) {
    i64 rest = w;
    for (i64 k = 0; k < 6; k++) {
        widths[k] = rest / (6 - k);
        rest -= widths[k];
    }
}

// What a bar needs: the inner rect, its last column and the active colour
// in both forms.
struct Bar {
    Rect r;
    i64 x_end;
    Colour rgb, hsl;
};

static void ramp(const Bar &bar, Rect clip, i64 x0, i64 x1, u32 c0, u32 c1) {
    Rect part = {x0, bar.r.y, x1 - x0 + 1, bar.r.h};
    fill_horizontal_gradient_opaque(widget_surface(), clip, part, x0, x1, c0, c1);
}

static u32 opaque_pixel(Colour c) {
    c.a = 1;
    return color_to_pixel(c);
}

static void hue_bar(const Bar &bar, Rect clip) {
    i64 widths[6];
    hue_segment_widths(bar.r.w, widths);
    i64 first = bar.r.x;
    for (i64 k = 0; k < 6; k++) {
        if (widths[k] > 0) ramp(bar, clip, first, first + widths[k] - 1, hue_stops[k], hue_stops[k + 1]);
        first += widths[k];
    }
}

static void saturation_bar(const Bar &bar, Rect clip) {
    f32 l = bar.hsl.b;
    Colour full = {bar.hsl.r, 1, l, 1};
    hsl_to_rgb(&full);
    ramp(bar, clip, bar.r.x, bar.x_end, opaque_pixel(Colour{l, l, l, 1}), opaque_pixel(full));
}

static void lightness_bar(const Bar &bar, Rect clip) {
    Colour mid = {bar.hsl.r, bar.hsl.g, 0.5f, 1};
    hsl_to_rgb(&mid);
    u32 m_pixel = opaque_pixel(mid);
    i64 m = bar.r.w / 2;
    if (m > 0) ramp(bar, clip, bar.r.x, bar.r.x + m - 1, 0xFF000000, m_pixel);
    ramp(bar, clip, bar.r.x + m, bar.x_end, m_pixel, 0xFFFFFFFF);
}

static void red_bar(const Bar &bar, Rect clip) { ramp(bar, clip, bar.r.x, bar.x_end, 0xFF000000, 0xFFFF0000); }
static void green_bar(const Bar &bar, Rect clip) { ramp(bar, clip, bar.r.x, bar.x_end, 0xFF000000, 0xFF00FF00); }
static void blue_bar(const Bar &bar, Rect clip) { ramp(bar, clip, bar.r.x, bar.x_end, 0xFF000000, 0xFF0000FF); }

// Over a checkerboard, so that the fade to transparent can be seen.
static void alpha_bar(const Bar &bar, Rect clip) {
    u32 rgb = color_to_pixel(bar.rgb) & 0x00FFFFFFu;
    fill_checker(widget_surface(), clip, bar.r, 4 * ui_scale());
    fill_horizontal_gradient(widget_surface(), clip, bar.r, bar.r.x, bar.x_end, rgb, rgb | 0xFF000000u);
}

enum Channel { CHANNEL_H, CHANNEL_S, CHANNEL_L, CHANNEL_R, CHANNEL_G, CHANNEL_B, CHANNEL_A };

struct GradientKind {
    u8 element_id;
    void (*bar)(const Bar &bar, Rect clip);
    Channel marker;
};

static const GradientKind gradient_kinds[] = {
    {ElementId::GRADIENT_HUE, hue_bar, CHANNEL_H},
    {ElementId::GRADIENT_SATURATION, saturation_bar, CHANNEL_S},
    {ElementId::GRADIENT_LIGHTNESS, lightness_bar, CHANNEL_L},
    {ElementId::GRADIENT_RED, red_bar, CHANNEL_R},
    {ElementId::GRADIENT_GREEN, green_bar, CHANNEL_G},
    {ElementId::GRADIENT_BLUE, blue_bar, CHANNEL_B},
    {ElementId::GRADIENT_ALPHA, alpha_bar, CHANNEL_A},
};

static f32 channel_value(const Bar &bar, Channel channel) {
    const f32 values[7] = {bar.hsl.r, bar.hsl.g, bar.hsl.b, bar.rgb.r, bar.rgb.g, bar.rgb.b, bar.rgb.a};
    return values[channel];
}

// The marker spans the whole node, not the bar, so that t = 1 ends at the node's
// edge. A colour restored from outside (NaN, out of range) keeps it on the node.
static void draw_marker(const UiNode *node, Rect clip, f32 t) {
    if (!(t > 0)) t = 0;
    if (t > 1) t = 1;
    const i64 l = ui_scale();
    i64 x = i64(f32(node->w - 4 * l) * t + f32(node->x));
    Rect marker = {x, node->y, 4 * l, node->h};
    fill_rect(widget_surface(), clip, marker, 0xFFFFFFFF);
    draw_border(widget_surface(), clip, marker, l, 0x88000000);
}

void draw_gradient(const UiNode *node, Rect clip) {
    Bar bar;
    bar.r = node_inner_rect(node);
    bar.x_end = bar.r.x + bar.r.w - 1;
    bar.rgb = active_colour(&g_colours);
    bar.hsl = bar.rgb;
    rgb_to_hsl(&bar.hsl);
    f32 t = 0;
    for (const GradientKind &kind : gradient_kinds) {
        if (kind.element_id != node->element_id) continue;
        kind.bar(bar, clip);
        t = channel_value(bar, kind.marker);
    }
    draw_outline(widget_surface(), clip, bar.r, 0xAA000000);
    draw_marker(node, clip, t);
}
