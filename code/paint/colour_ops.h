// What the colour widgets do: the active colour and its edits, the text forms
// typed into the colour and tool inputs, the wheel over them, the drag on the
// gradient bars, the colour buttons, and the toggles of the tool panels.
#pragma once
#include "colours.h"
#include "paint_target.h"
#include "platform/platform.h"
#include "ui/node.h"

// Each byte times 0.003921569, bytes in the canvas pixel order.
Colour pixel_to_color(u32 pixel);

// Stores into Colour 1 or 2, whichever is active; an equal colour changes
// nothing. PAINT_SAVE_STATE when it changed (the colour widgets are repainted).
u32 set_active_color(WorkingColours *colours, Colour colour);
u32 swap_colors(WorkingColours *colours);
// BUTTON_COLOR1 / key '1' (which = ACTIVE_COLOUR_1) and BUTTON_COLOR2 / key '2'.
u32 choose_active_colour(WorkingColours *colours, u8 which);
u32 toggle_replace_alpha(ToolState *tools);
u32 toggle_fill_contiguous(ToolState *tools);
u32 toggle_select_fill_contiguous(ToolState *tools);

// The integer text rule: an optional '-', digits with '_' skipped, ended by
// any other character; empty gives 0. Large values saturate.
i64 parse_integer_text(Span text);
// The same rule in 8-bit arithmetic: "300" gives 44, "-1" gives 255.
u8 parse_u8_text(Span text);
// Whether the text starts with a number under that rule (after the optional
// '-' and any '_', a digit). The numeric inputs keep their value otherwise.
bool is_integer_text(Span text);
// "r,g,b[,a]", "n", "n,a", numbers limited to 255; empty is opaque black.
Colour parse_rgb_text(Span text);
// "#rgb", "#rgba", "#rrggbb", "#rrggbbaa"; anything else is transparent black.
Colour parse_hex_text(Span text);

// Applies the edited text of an input when its editing ends.
u32 commit_input(WorkingColours *colours, ToolState *tools, u8 element_id, Span text);

// The wheel (step +1 or -1) over a gradient bar or a colour input. For
// INPUT_RGB, char_index is the character under the pointer in the shown text.
u32 wheel_on_color_widget(WorkingColours *colours, u8 element_id, i32 step, i64 char_index);
// The wheel over INPUT_FILL_TOLERANCE or INPUT_SELECT_FILL_TOLERANCE, wrapping modulo 256.
u32 wheel_on_tolerance(ToolState *tools, u8 element_id, i32 step);
// Which component of an INPUT_RGB text the character belongs to: 0 red, 1 green, 2 blue, 3 alpha.
i32 rgb_component_at(Span text, i64 char_index);

// The drag on a gradient bar: starts with a left press on the node and
// follows the pointer until the left release.
struct GradientDrag {
    u8 element_id;  // 0 when no drag is in progress
    Colour colour;  // the active colour at the press
    Colour hsl;     // and its HSL, so a drag never drifts through repeated conversions
};
extern GradientDrag g_gradient_drag;

u32 gradient_event(WorkingColours *colours, GradientDrag *drag, const UiNode *node, i64 pointer_x,
                   const InputEvent *event);
// The drag ends without a release, as when its popup closes.
void gradient_drag_cancel(GradientDrag *drag);
