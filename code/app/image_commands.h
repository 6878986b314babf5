// The history and image commands as the shortcuts and buttons run them:
// undo, redo, the flips, turns and inverted colours, the picture's new size,
// and the pixel grid.
#pragma once
#include "foundation/types.h"

void undo_command(void);
void redo_command(void);
// op is an ImageOp; a refusal is shown in the file name read-out.
void image_op_command(u8 op);
// Resamples the selection, or the picture, to width x height; false (with
// a message) when the size is refused and nothing changed.
bool resize_picture_command(i64 width, i64 height);
void toggle_pixel_grid_command(void);

// The resize panel: width, height and percent fields, "keep aspect ratio".
// A field's edited text; false for any other field.
bool resize_panel_input(u8 element_id, Span text);
// A size field's number: digits only, with spaces around them; -1 for
// anything else.
i64 parse_size_field(Span text);
void apply_resize_panel(void);  // the Resize button and Enter in a field
void toggle_resize_keep_aspect(void);
void focus_resize_fields(void);  // Ctrl+Shift+E: the fields take the current size
void register_resize_panel(void);
