// The file chooser drawn in the window, for a desktop that has none to show:
// the CHOOSER_POPUP pop-up with a path field (Tab completes), the folder's
// entries (click, double click, arrows), the folders of the recent files and
// Open or Save and Cancel. Enter accepts the path, Esc cancels. Like the
// in-window question it takes every key and click while it is shown.
#pragma once
#include "platform/platform.h"

typedef void (*FileChosen)(Span path);

// Shows the chooser in folder (the working directory when empty) with name
// typed after it, listing the files of the extensions (NUL after each, an
// empty one at the end). chosen runs once with the absolute path accepted;
// cancelling runs nothing. For a save, a name that exists is accepted only
// once the user says it may be replaced. False while the chooser is shown or
// when the interface has no chooser.
bool show_file_chooser(bool save, Span folder, Span name, const char *extensions, FileChosen chosen);

bool file_chooser_shown(void);
// Whether node may receive input now: any without the chooser, only its own
// nodes while it is shown.
bool file_chooser_lets_through(u32 node);
// Keys while the chooser is shown: true for the keys it takes (Enter, Esc,
// Tab, the arrows, Page Up and Page Down); the rest go to the path field.
bool file_chooser_key(const InputEvent *event);
// The path field's text as edited; false when the field is not the chooser's.
bool file_chooser_input(u8 element_id, Span text);
// A click on one of its buttons or lists (by node), and the wheel over the list.
void file_chooser_clicked(u32 node);
void file_chooser_wheel(i32 step);
// The lists' painters, registered with the interface.
void register_file_chooser(void);
