// The element action handler: what each widget does with the events it receives.
#pragma once
#include "platform/platform.h"

void element_event(u32 node_index, const InputEvent *event);

// Hides the open pop-up and repaints the window; nothing when none is open.
void close_open_popup(void);
// A pop-up by its element id: whether it is shown, and showing it (closing
// any other) or hiding it.
bool popup_shown(u8 popup_id);
void show_popup(u8 popup_id, bool shown);
// The resize pop-up over the canvas's corner.
bool resize_popup_open(void);
void open_resize_popup(bool open);

// Colour 1 (0) or Colour 2 (1) becomes the one the colour widgets edit.
void make_colour_active(u8 which);
// Exchanges Colour 1 and Colour 2; equal colours change nothing.
void swap_working_colours(void);
// The current stroke tool's size, steps steps up (down when negative).
void step_tool_size(i32 steps);

// The text tool's size from its panel field, clamped; the open text box follows.
void set_text_tool_size(i64 size);

// What the paint core left for the shell after an event (state file, read-outs).
void carry_out_app_effects(void);

// The zoom buttons' and keys' steps, about the view centre, and the fit.
enum ZoomCommand : u8 { ZOOM_COMMAND_IN, ZOOM_COMMAND_OUT, ZOOM_COMMAND_ACTUAL_SIZE, ZOOM_COMMAND_FIT };
void zoom_command(ZoomCommand command);
