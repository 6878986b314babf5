// The single event callback: every input event of the window arrives here.
#pragma once
#include "platform/platform.h"

void handle_input_event(InputEvent *event);
// The same for an event traced and held back before (document_import.h).
void handle_held_input_event(InputEvent *event);

// The window's close button, CTRL+Q and CTRL+W: the program ends once
// unsaved changes are saved or dropped.
void close_window_command(void);

// One line per event on standard output while PELLIMO_DEBUG contains "events".
void debug_print_event(const InputEvent *event);

// A key press, repeat or release that no text field took (shortcuts.cpp).
void key_event(const InputEvent *event);

// Hands a key or character event to the focused field's editor (events.cpp).
void edit_focused_field(const InputEvent *event);
