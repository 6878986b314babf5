#!/bin/bash
# The editing keys of a focused field, with the clipboard shared with other
# programs: CTRL+BACKSPACE deletes a word, SHIFT+HOME selects to the start,
# RIGHT collapses a selection, CTRL+A/C/X/V select, copy, cut and paste. The
# edited text is read back by copying it out to xclip.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/fields_lib.sh"

start_portable
copy_all_is() {
    e2e_key ctrl+a
    e2e_key ctrl+c
    e2e_wait_clip "$1" "$2"
}

e2e_click_node INPUT_RGB
e2e_key ctrl+a
xdotool type --delay 30 '10,20'
e2e_key ctrl+BackSpace
copy_all_is "10," "CTRL+BACKSPACE deletes the 20 only"

xdotool type --delay 30 '10,20,30'
wait_colour1 0xff0a141e "10,20,30 typed"
e2e_key Left Left Left
e2e_key shift+Home
e2e_key ctrl+c
e2e_wait_clip "10,20" "SHIFT+HOME selects back to the start"
# RIGHT leaves the caret at the selection's right end; a copy with nothing
# selected leaves the clipboard alone.
e2e_key Right
e2e_key ctrl+c
e2e_settle
e2e_wait_clip "10,20" "a copy of nothing changes the clipboard"
e2e_key 9
wait_colour1 0xff0ad11e "9 typed after the 20"
copy_all_is "10,209,30" "the edited text"

# A cut empties the field, which means opaque black, and pastes back whole.
e2e_key ctrl+x
wait_colour1 0xff000000 "the field cut empty"
e2e_wait_clip "10,209,30" "the cut text"
e2e_key ctrl+v
wait_colour1 0xff0ad11e "the cut text pasted back"

# Text that another program owns replaces the selection.
own_text_with_xclip "40,50,60"
e2e_key ctrl+a
e2e_key ctrl+v
wait_colour1 0xff28323c "40,50,60 pasted from xclip"
e2e_stop "$OWNER"
copy_all_is "40,50,60" "the pasted text"
e2e_key Return

# Typed text beyond ASCII is one character to move over; CTRL with the
# arrows moves by words, DELETE removes forwards.
e2e_click_node INPUT_HEX
xdotool type --delay 50 'ab é,cd-ef' || e2e_fail "cannot type"
copy_all_is "ab é,cd-ef" "typed text with an accent"
e2e_key End ctrl+Left ctrl+Left shift+End ctrl+c
e2e_wait_clip "cd-ef" "two words left from the end"
e2e_key Home ctrl+Right Delete
copy_all_is "abé,cd-ef" "the space after the first word deleted"
e2e_key Home Right Right shift+Right ctrl+x
e2e_wait_clip "é" "SHIFT+RIGHT over the accented letter"
e2e_key ctrl+a

# Pasted text beyond ASCII goes out and comes back as the same UTF-8.
own_text_with_xclip "#0f0 é"
e2e_key ctrl+v
wait_colour1 0xff00ff00 "#0f0 pasted"
e2e_stop "$OWNER"
copy_all_is "#0f0 é" "the pasted text beyond ASCII"
e2e_key Return
e2e_quit 10000
echo "PASS"
