// The New pop-up: width and height (the last size used, first 800 x 600), the
// size of the clipboard's picture when it holds one, and a transparent or
// colour 2 background. Enter or Create starts the picture, through the
// unsaved-changes prompt; Esc or Cancel keeps the old one.
#pragma once
#include "foundation/types.h"

// New and CTRL+N: the pop-up opens with the width field focused.
void open_new_picture_popup(void);
bool new_picture_popup_open(void);
// An edited field's text; false when the field is not one of the pop-up's.
bool new_picture_input(u8 element_id, Span text);
// Enter or Create: a size out of range is said and the pop-up stays.
void accept_new_picture(void);
void cancel_new_picture(void);
// The pop-up's buttons and its checkbox, by element id.
void new_picture_clicked(u8 element_id);
// Whether the element is one of the pop-up's fields.
bool is_new_picture_field(u8 element_id);
// The fields' values and the checkbox's state, registered with the interface.
void register_new_picture_panel(void);
