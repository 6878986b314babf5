// The writable interface state, for the interface's own files only: every
// other layer reads ui_state() and calls the interface's functions.
#pragma once
#include "ui/ui_state.h"

UiState *ui_state_write(void);
