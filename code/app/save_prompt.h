// "Save changes to NAME?": asked before anything drops a picture that holds
// unsaved changes (open, new, reload, a recent file, closing the window). The
// prompt is the SAVE_PROMPT pop-up; while it is shown it takes every key and
// click, and the rest of the window takes none.
#pragma once
#include "platform/platform.h"

// What runs once the picture may go; path is the file it concerns (may be empty).
typedef void (*DropAction)(Span path);

// Runs action at once when nothing is unsaved; otherwise shows the prompt and
// runs it after Save (once the save succeeded, also when the window's
// chooser took the save over) or Don't save. Cancel, a failed or a cancelled
// save drop it. A prompt already shown keeps its first action.
void unless_changes_unsaved(DropAction action, Span path);

bool save_prompt_shown(void);
// Whether node may receive input now: any node without the prompt, only the
// prompt's own nodes while it is shown.
bool save_prompt_lets_through(u32 node);
// Keys while the prompt is shown: Enter saves, Esc cancels, D or Alt+N drops
// the changes; every other key is swallowed.
void save_prompt_key(const InputEvent *event);
// A click on one of the prompt's buttons (by element id).
void save_prompt_clicked(u8 element_id);
