// Copy, cut and paste of canvas pictures through the system clipboard, and
// the import of image files (a file on the clipboard, files dropped on the
// window). Every picture that comes in becomes the floating selection inside
// the visible canvas: at its top-left, at the pointer, or where it was
// dropped; the paint core's half is paint/canvas_clipboard.h.
#pragma once
#include "paint/canvas_clipboard.h"
#include "platform/platform.h"

// CTRL+C: the selected pixels go on the clipboard as image/png and image/bmp,
// both made from a picture taken now, and only when another program asks.
// Then the rectangle is emptied when remove_selection_on_copy is on. False
// when there was nothing to copy or the clipboard refused.
bool copy_selection(void);
// CTRL+X: the copy, then the selected pixels cleared as one undo step.
bool cut_selection(void);
// CTRL+V: the clipboard's PNG, else its bitmap, else the file it holds, at
// the visible canvas's top-left; CTRL+SHIFT+V (at_pointer) puts it at the
// pointer when that is over the canvas. False when no source gave a
// picture; nothing has changed then.
bool paste(bool at_pointer = false);

// Decodes the image file and pastes it; the file becomes the pending document
// path. An OpenResult (document.h); on failure nothing has changed.
i32 import_file(Span path, PasteAnchor anchor = PasteAnchor{false, 0, 0});
// EVENT_FILES_DROPPED: each path imported in list order, at the drop point
// when that is over the canvas.
void import_dropped_files(const InputEvent *event);
