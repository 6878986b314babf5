// The swatch grid's pointer handling and its column and reset buttons.
#pragma once
#include "colours.h"
#include "paint_target.h"
#include "platform/platform.h"
#include "ui/node.h"

// The cell under the pointer, clamped to the grid; true when it changed.
bool update_hovered_swatch(SwatchGrid *grid, const UiNode *node, i64 pointer_x, i64 pointer_y);
// SWATCH_LIST events: a left press takes the hovered swatch into Colour 1
// (CTRL: stores Colour 1 into it), a right press the same with Colour 2. The
// caller shows the swatch read-out afterwards: it names the hovered swatch.
u32 swatch_event(SwatchGrid *grid, WorkingColours *colours, const UiNode *node, i64 pointer_x, i64 pointer_y,
                 bool ctrl, const InputEvent *event);
// BUTTON_SWATCH_PLUS / MINUS: every swatch keeps its row and column; new cells are transparent.
u32 set_swatch_columns(SwatchGrid *grid, i32 n);
// BUTTON_SWATCH_RESET: the default palette for the current grid size, the rest transparent.
u32 reset_swatches(SwatchGrid *grid);
