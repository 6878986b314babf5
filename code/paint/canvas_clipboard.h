// The paint core's half of copy, cut and paste: the picture a copy hands to
// the clipboard, the pixels a cut clears, and a pasted or imported picture
// becoming the floating selection. Encoding, decoding and the clipboard
// itself belong to the application shell (app/canvas_clipboard.h).
#pragma once
#include "paint_target.h"

// The picture the user sees selected, in canvas byte order: a floating
// selection's own picture, else the canvas pixels of the rectangle, where a
// pixel off the canvas or outside the mask is transparent black. False, with
// out empty, when the rectangle is empty, passes the image limits or memory
// runs out; on success the caller frees out->pixels with mem_free.
bool make_copy_picture(const CanvasState *canvas, const SelectionState *selection, Rect rect, Image *out);

// After the copy: a floating picture is dropped with its rectangle; otherwise
// the selected pixels become the background value as one undo step, and with
// clear_mask (remove_selection_on_cut) the selection goes too. PAINT_REFUSED,
// canvas unchanged, when the undo step cannot be recorded.
u32 cut_selected_pixels(PaintTarget *target, bool clear_mask);

// A paste in two halves, with TOOL_SELECT_RECT chosen between them.
// paste_begin checks the picture (PAINT_REFUSED, nothing changed, when it
// cannot be pasted) and drops the selection before it: an earlier floating
// picture goes, not anchored. paste_place makes the picture the floating
// selection with its top-left at the canvas pixel under the anchor, or under
// the CANVAS node's top-left corner without one, moved as far as it takes to
// lie inside the visible part of the canvas (its top-left at that part's
// corner when it is larger); its record and pixel buffer change owner, so
// picture is empty afterwards. No undo step is recorded until it is anchored.
struct PasteAnchor {
    bool at_point;  // false: the visible part's top-left
    i64 window_x, window_y;
};
u32 paste_begin(PaintTarget *target, const Image *picture);
u32 paste_place(PaintTarget *target, Image *picture, PasteAnchor anchor = PasteAnchor{false, 0, 0});
// paste_place's second half at a canvas position of the caller's choosing.
u32 place_floating_picture(PaintTarget *target, Image *picture, i64 x, i64 y);
