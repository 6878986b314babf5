// The interface scale: every interface pixel is drawn as scale x scale screen
// pixels, so text, icons and boxes stay as sharp on a dense screen as on a
// plain one. It is chosen once, before the interface is built, and the sizes
// of fonts, icons, paddings and margins are multiplied then; layout, drawing
// and hit tests work on the multiplied sizes. The canvas keeps its own zoom.
#pragma once
#include "foundation/image.h"
#include "foundation/types.h"
#include "ui/font.h"

enum : i32 { UI_SCALE_MAX = 3 };

// 1 until set; always within 1 ... UI_SCALE_MAX.
i32 ui_scale(void);
// Clamped into 1 ... UI_SCALE_MAX; takes effect at the next interface build.
void ui_set_scale(i32 scale);
// The whole scale for dpi: dpi / 96 rounded up from .75 (168 dpi gives 2,
// 264 gives 3), within 1 ... UI_SCALE_MAX; an unknown or absurd dpi (0 or
// less) gives 1.
i32 ui_scale_for_dpi(i32 dpi);

// Half of room in whole interface pixels (toward zero), so that what is
// centred sits where the 1x interface puts it, scale times over.
i64 ui_half(i64 room);
// value x factor rounded down in whole interface pixels: the same rounding at
// every scale, for sizes taken as a fraction of a font's.
i64 ui_fraction(i64 value, f32 factor);

// Each pixel of image becomes a scale x scale block; false (image untouched)
// when out of memory or past the image limits. Scale 1 changes nothing.
bool scale_image_whole(Image *image, i32 scale);
// The font's image and every metric it measures or draws with, by whole pixels.
bool scale_font(Font *font, i32 scale);
