// The paint state on the interface: the painters, active states, field values,
// read-outs and leaf sizes that show colours, tools, swatches, the view and the
// canvas, registered with the interface at start-up (ui/ui_hooks.h).
#pragma once
#include "foundation/types.h"
#include "ui/node.h"

// Fills the interface's registration table; start-up and the test fixtures call it.
void register_paint_widgets(void);

// The parts of it, one per file.
void register_widget_values(void);     // widget_values.cpp: active rules and field texts
void register_widget_readouts(void);   // widget_readouts.cpp: colour buttons, read-outs, leaf sizes
void register_tooltip_readouts(void);  // tooltip_readouts.cpp

// The GRADIENT and SWATCH_LIST class painters.
void draw_gradient(const UiNode *node, Rect clip);
void draw_swatch_list(const UiNode *node, Rect clip);

// Widths of the hue slider's six segments for a bar w pixels wide: the
// remainder goes to the later segments.
void hue_segment_widths(i64 w, i64 widths[6]);
