// The system's open and save dialogs as the file commands use them: what
// they offer, where they start, and the input they must not leave behind.
#pragma once
#include "foundation/types.h"

// True with the chosen path (in the frame arena) when the user chose a file;
// false on cancel, or when no dialog could be shown, which is then said.
// Opening offers every extension a decoder reads.
bool ask_for_file_to_open(Span *chosen);
// The dialog proposes the document's base name (or "pellimo_image") with
// extension, in the document's folder. It offers that extension, or with
// every_encoder each extension an encoder writes.
bool ask_for_file_to_save(Span extension, bool every_encoder, Span *chosen);
// A yes-or-no question asked beside the file chooser, through the same dialog
// programs: DIALOG_YES, DIALOG_NO, or DIALOG_FAILED when none could be shown.
i32 ask_yes_no(Span question);
