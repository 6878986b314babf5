// Floating-point colours as the paint core keeps them, and their conversions
// to packed pixels and to HSL.
#pragma once
#include "foundation/types.h"

// {r, g, b, a} in 0..1, or {h, s, l, a} after rgb_to_hsl (h = hue / 360°).
struct Colour {
    f32 r, g, b, a;
};

// Each channel times 255, rounded half away from zero, low 8 bits kept;
// packed as 0xAARRGGBB.
u32 color_to_pixel(Colour colour);
// Convert the first three floats in place; alpha is left alone.
void rgb_to_hsl(Colour *colour);
void hsl_to_rgb(Colour *colour);
