// The one TOOLTIP node: help texts of the nodes under the pointer, and the
// live read-outs of the colour picker, the rectangle selection and the canvas
// resize. There is no timer: every pointer event that calls show_tooltip
// makes it appear, change or go.
#pragma once
#include "foundation/memory.h"
#include "ui/node.h"

// Shows tooltip-list entry index with the node placed from (x, y) (window
// pixels): the read-outs 10 pixels beside the pointer, help texts at the
// position but never left of or above the canvas area, both kept inside the
// window. Index 0 hides it, as does a help text that is empty. Without force,
// asking for the entry already shown changes nothing.
void show_tooltip(u8 index, i64 x, i64 y, bool force);
// The pointer-move update: the tooltip of the node that carries one under the
// pointer (0 = none), at that node's top-left corner.
void update_hover_tooltip(u32 tooltip_node, Rect rect);

u8 current_tooltip(void);  // the index last shown, 0 initially
Span tooltip_text(void);   // what the node shows beside its colour preview, if any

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

// The TOOLTIP element decoration: background, colour preview, text.
void draw_tooltip(const UiNode *node, Rect clip);
