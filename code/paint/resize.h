// Canvas resize by margins on the four sides: the canvas handles, and the
// selection buttons that expand the canvas around the selection, crop it to
// the selection or make the floating picture the canvas.
#pragma once
#include "paint_target.h"
#include "platform/platform.h"

// Rows or columns to add (positive) or remove (negative) on each side.
struct ResizeMargins {
    i64 top, bottom, left, right;
};

// Applies the margins (removals first, then additions); with record the
// steps become one undo group. Refused with PAINT_REFUSED, and canvas,
// selection and undo history as they were, when the result would pass the
// image limits or memory runs out.
u32 resize_canvas(PaintTarget *target, ResizeMargins margins, bool record);
// Undoes the newest group (Ctrl+Z); a resize in it reports its effects
// (layout, FILE_DIMENSIONS, state file) through the result.
u32 undo_canvas(PaintTarget *target);
// Runs the group undone last again (Ctrl+Shift+Z, Ctrl+R, Ctrl+Y).
u32 redo_canvas(PaintTarget *target);
// A picture of another size took the canvas's place: a plain selection goes,
// the view follows, and the effects of a resize are reported.
u32 picture_size_changed(PaintTarget *target);

// The margins a drag of canvas handle 3-10 by (dx, dy) canvas pixels asks for;
// both_sides (Alt, or Ctrl+Alt or Shift where the window manager takes Alt
// drags) moves the opposite side as well.
ResizeMargins handle_drag_margins(u8 handle, i64 dx, i64 dy, bool both_sides);
// Cuts margins for a width x height canvas back so that the result keeps at
// least one pixel a side and stays within the image limits, taking back the
// later side's (bottom, right) change first; true when it had to.
bool clamp_margins_to_limits(ResizeMargins *m, i64 width, i64 height);
// Grab, drag and release of a canvas handle (grab targets 3-10).
u32 canvas_handle_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);

u32 select_expand(PaintTarget *target);
u32 select_crop(PaintTarget *target);
// Without a floating selection a crop; with one, the floating picture becomes
// the canvas with an empty undo history. The view is fitted either way.
u32 select_replace(PaintTarget *target);
