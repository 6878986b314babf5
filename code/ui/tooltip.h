// The one TOOLTIP node: help texts of the nodes under the pointer, and the
// live read-outs of the colour picker, the rectangle selection and the canvas
// resize, whose texts the layer above registers (ui_hooks.h). A read-out
// follows the pointer at once; a help text shows once the pointer has rested
// on its element for the theme's tooltip delay (at once when another help text
// is up or was a moment ago, as from one tool to the next), is placed off its
// element, an open pop-up and the pointer, and goes with its element.
#pragma once
#include "foundation/memory.h"
#include "ui/node.h"

struct TooltipState {
    u8 current;   // the index last shown
    StrBuf text;  // made on first use, refilled by every show
    u8 pending;   // a help text waiting for the pointer to rest, or 0
    u32 pending_node, help_node;  // the element of the waiting and of the shown help text
    i64 rest_since_us;  // when the pointer last moved over the waiting element
    i64 help_gone_us;   // when the last help text was hidden, or 0
};

// Shows tooltip-list entry index with the node placed from (x, y) (window
// pixels): the read-outs 10 pixels beside the pointer, help texts by
// place_help_tooltip around the element at (x, y) (the node the hover update
// chose, when there is one). Index 0 hides it, as does a help text that is
// empty. Without force, asking for the entry already shown changes nothing.
void show_tooltip(u8 index, i64 x, i64 y, bool force);
// The pointer-move update at now_us: the help text of the node that carries
// one under the pointer (0 = none), shown at once or after the rest.
void update_hover_tooltip(u32 tooltip_node, i64 now_us);
// A help text that is up is filled and placed again (its text follows state,
// as the swatch help follows the hovered swatch); nothing when none is up.
void refresh_help_tooltip(void);
// Once a turn: shows a help text whose rest is over and hides one whose
// element went away. Returns when it wants to be called again, or -1.
i64 ui_tooltip_tick(i64 now_us);
// Where a help text of size w x h goes for an element: below it, else above,
// else right of it, else left, the first place inside the window (root) that
// covers neither the element, the open pop-up (around which the places are
// taken when the element is in it) nor the pointer; below as a last resort.
Rect place_help_tooltip(i64 w, i64 h, Rect element, Rect popup, Rect root, i64 pointer_x, i64 pointer_y);

u8 current_tooltip(void);  // the index last shown, 0 initially
Span tooltip_text(void);   // what the node shows beside its colour preview, if any

// The TOOLTIP element decoration: background, colour preview, text.
void draw_tooltip(const UiNode *node, Rect clip);
