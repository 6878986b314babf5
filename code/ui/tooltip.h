// The one TOOLTIP node: help texts of the nodes under the pointer, and the
// live read-outs of the colour picker, the rectangle selection and the canvas
// resize, whose texts the layer above registers (ui_hooks.h). There is no
// timer: every pointer event that calls show_tooltip makes it appear, change or go.
#pragma once
#include "foundation/memory.h"
#include "ui/node.h"

struct TooltipState {
    u8 current;   // the index last shown
    StrBuf text;  // made on first use, refilled by every show
};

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

// The TOOLTIP element decoration: background, colour preview, text.
void draw_tooltip(const UiNode *node, Rect clip);
