// Copy, cut and paste of canvas pictures through the system clipboard, and
// the import of image files (a file on the clipboard, files dropped on the
// window). Every picture that comes in becomes the floating selection inside
// the visible canvas: at its top-left, at the pointer, or where it was
// dropped; the paint core's half is paint/canvas_clipboard.h.
#pragma once
#include "foundation/image.h"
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

// A decoded picture (taken) becomes the floating selection, at the point of
// the drop or paste that brought it, and path the pending document path;
// false, with the picture freed, when it cannot.
bool paste_imported_picture(Image *picture, Span path);
// The clipboard's picture, its PNG or else its bitmap, decoded into out (free
// it with free_image); false when it holds none that decodes.
bool clipboard_picture(Image *out);

// Decodes the image file here and now and pastes it as above. An OpenResult
// (document.h); on failure nothing has changed.
i32 import_file(Span path);
// EVENT_FILES_DROPPED: the first DROP_IMPORT_LIMIT paths are queued for
// import in list order (document_import.h), to land at the drop point when
// that is over the canvas.
void import_dropped_files(const InputEvent *event);
