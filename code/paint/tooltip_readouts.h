// The tooltip read-outs of the paint state: the colour under the picker, the
// select-rect drag, a pending canvas resize and the hovered swatch.
#pragma once
#include "foundation/types.h"

// Sized for the longest text they can make, whatever the numbers.
enum : i64 { COLOR_INFO_CAPACITY = 128, RESIZE_READOUT_CAPACITY = 256, SELECT_READOUT_CAPACITY = 64 };

// "RGB:  r, g, b\nHex:  #rrggbb" (with alpha: "RGBA: ..." and eight digits);
// with_position adds the swatch holding exactly this colour (column and row
// from 1) and the pointer's canvas position. Returns the length written.
i64 format_color_info(u32 pixel, bool with_position, char *buffer, i64 capacity);
// Old and new canvas size, then the margins (top, bottom, left, right) as a
// cross: top above the gap between left and right, bottom below it.
i64 format_resize_readout(i64 width, i64 height, const i64 margins[4], char *buffer, i64 capacity);
// The canvas pixel under the pointer; 0 outside the canvas.
u32 canvas_pixel_under_pointer(void);
