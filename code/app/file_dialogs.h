// The system's open and save dialogs as the file commands use them: what
// they offer, where they start, and the input they must not leave behind.
#pragma once
#include "app/file_chooser.h"

// chosen runs with the chosen path (in the frame arena) once the user chose
// a file: at once from the system's chooser, later from the one drawn in the
// window when the desktop has none. Nothing runs on cancel, or when no
// chooser could be shown, which is then said. Opening offers every extension
// a decoder reads.
void ask_for_file_to_open(FileChosen chosen);
// The dialog proposes the document's base name (or "pellimo_image") with
// extension, in the document's folder. It offers that extension, or with
// every_encoder each extension an encoder writes.
void ask_for_file_to_save(Span extension, bool every_encoder, FileChosen chosen);
// A yes-or-no question asked beside the file chooser, through the same dialog
// programs: DIALOG_YES, DIALOG_NO, DIALOG_NO_CHOOSER when the desktop has
// none of them, or DIALOG_FAILED when none could be shown.
i32 ask_yes_no(Span question);
