// Colour conversions: floats to packed pixels, RGB to HSL and back. The exact
// float and double steps matter: the colour inputs show these numbers.
#include "ui/colour.h"

// A channel outside what an i32 holds (or NaN) has no meaningful low byte;
// it packs as 0 rather than being undefined.
static u32 channel_byte(f32 channel) {
    f32 v = channel * 255.0f;
    v += v < 0 ? -0.49999997f : 0.49999997f;
    if (!(v > -2147483520.0f && v < 2147483520.0f)) return 0;
    return u32(i32(v)) & 0xFF;
}

u32 color_to_pixel(Colour colour) {
    return channel_byte(colour.a) << 24 | channel_byte(colour.r) << 16 |
           channel_byte(colour.g) << 8 | channel_byte(colour.b);
}

// Later true tests override earlier ones, so a tie between two maxima picks
// the later channel's formula.
static f32 hue_of(f32 r, f32 g, f32 b, f32 max, f32 d) {
    f32 h = 0;
    if (max == r) h = (g - b) / d + (b > g ? 6.0f : 0.0f);
    if (max == g) h = (b - r) / d + 2.0f;
    if (max == b) h = (r - g) / d + 4.0f;
    return f32(f64(h) * (1.0 / 6.0));
}

void rgb_to_hsl(Colour *colour) {
    f32 r = colour->r, g = colour->g, b = colour->b;
    f32 max = r > g ? r : g;
    max = b > max ? b : max;
    f32 min = r < g ? r : g;
    min = b < min ? b : min;
    f32 sum = max + min;
    f32 l = 0.5f * sum;
    if (max == min) {
        *colour = Colour{0, 0, l, colour->a};
        return;
    }
    f32 d = max - min;
    f32 s = sum > 1.0f ? f32(f64(d) / (2.0 - f64(sum))) : d / sum;
    *colour = Colour{hue_of(r, g, b, max, d), s, l, colour->a};
}

static f32 hue_channel(f32 p, f32 q, f32 t) {
    if (t < 0) t += 1.0f;
    if (t > 1) t -= 1.0f;
    if (t < 1.0f / 6.0f) return p + (q - p) * 6.0f * t;
    if (t < 0.5f) return q;
    if (t < 2.0f / 3.0f) return p + (q - p) * 6.0f * (2.0f / 3.0f - t);
    return p;
}

void hsl_to_rgb(Colour *colour) {
    f32 h = colour->r, s = colour->g, l = colour->b;
    if (s == 0) {
        *colour = Colour{l, l, l, colour->a};
        return;
    }
    f32 q = l < 0.5f ? l * s + l : l + s - l * s;
    f32 p = 2.0f * l - q;
    *colour = Colour{hue_channel(p, q, h + 1.0f / 3.0f), hue_channel(p, q, h),
                     hue_channel(p, q, h - 1.0f / 3.0f), colour->a};
}
