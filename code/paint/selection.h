// The selection: its rectangle (ToolState::selection) bounds where the mask
// says which canvas pixels are selected; a lifted selection floats above the
// canvas as its own picture until it is anchored.
#pragma once
#include "paint_target.h"
#include "platform/platform.h"

// The screen rectangle from the view, the canvas view's copy of the floating
// picture and the drag rectangle, and the SELECTION_RECT read-out repainted.
void update_selection_screen_rect(PaintTarget *target);
// The same without the read-out: for when only the view moved.
void place_selection_on_screen(PaintTarget *target);

// Room in the floating buffer for w x h pixels: reused when large enough,
// else grown; false, the old buffer kept, when memory runs out.
bool selection_reserve_floating(Image *floating, i64 w, i64 h);

void mask_add_rect(PaintTarget *target, Rect r);
void mask_clear_rect(PaintTarget *target, Rect r);
void shrink_selection_to_mask(PaintTarget *target);

// Selected pixels become the background value, as one undo step. Refused
// (PAINT_REFUSED, canvas unchanged) when the undo step cannot be recorded.
u32 clear_selected_pixels(PaintTarget *target);
// Makes the selection floating. Refused, with canvas, selection and undo
// history as they were, when memory runs out or the picture would pass the image limits.
u32 lift_selection(PaintTarget *target);
// Composites the floating picture onto the canvas as one undo step; the
// floating flag is the caller's.
u32 anchor_selection(PaintTarget *target);
// Anchors a floating selection, clears the mask inside the rectangle and
// empties the rectangle.
u32 deselect(PaintTarget *target);

u32 select_all(PaintTarget *target);
// CTRL+SHIFT+A and ESC: the rectangle only (a floating picture is anchored, not dropped).
u32 empty_selection_rect(PaintTarget *target);
u32 invert_selection(PaintTarget *target);
// Moves the selection by (dx, dy), lifting it first; copy leaves a copy behind (SHIFT).
u32 nudge_selection(PaintTarget *target, i64 dx, i64 dy, bool copy);
// CTRL+Z: the newest undo step; while a picture floats, back to before its
// lift (the selection where it was) or, for a pasted one, without it.
u32 undo_step(PaintTarget *target);
// DELETE: the selected pixels cleared; a floating picture is dropped.
// remove_rect empties the rectangle afterwards (remove_selection_on_delete).
u32 delete_selection(PaintTarget *target, bool remove_rect);

// The rectangle of a TOOL_SELECT_RECT drag from the start to the pointer,
// square with CTRL, clipped to the canvas.
Rect selection_drag_rect(i64 start_x, i64 start_y, i64 x, i64 y, bool square, i64 width, i64 height);

// Tool handlers, called by the canvas controller.
u32 select_rect_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 select_fill_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
u32 select_outline_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// Another tool took over: an unfinished rectangle drag or outline is dropped.
void reset_selection_tools(PaintTarget *target);
// Press, drag and release on the selection body (grab target 11).
u32 selection_body_event(PaintTarget *target, const CanvasEventContext *context, const InputEvent *event);
// Whether the window position lies on the selection body.
bool pointer_on_selection_body(const PaintTarget *target, i64 window_x, i64 window_y);

// Fills the closed polygon into the mask (even-odd rule) with value, inside
// the canvas; returns the bounding box of the pixels written (w = 0 when none).
Rect fill_outline_polygon(u8 *mask, i64 width, i64 height, const OutlinePoint *points, i64 count, u8 value);
