#!/bin/bash
# With no portal, no zenity and no kdialog, Open and Save as show the
# chooser drawn in the window: a typed path (Tab completing the name) opens
# the picture, a typed name is saved, an existing one only once Replace is
# said, Esc chooses nothing, and the recent folders and the list take
# clicks.
source "$(dirname "$0")/menu_lib.sh"
rm -f "$BIN/zenity"

e2e_start_xvfb
# lib.sh keeps the session bus out: no portal either.
start

mark=$(e2e_output_lines)
e2e_key ctrl+o
e2e_wait_output '^chooser shown: open in ' 3000 "$mark"
e2e_wait_node CHOOSER_POPUP "$mark"
e2e_key ctrl+a
xdotool type --delay 20 "$PICS/ca" || e2e_fail "xdotool type"
e2e_key Tab
e2e_key Return
expect_title "Pellimo  |  0.5.1  |  cat.png"
expect_picture 15000 15000
e2e_wait_node_gone CHOOSER_POPUP

# Save as proposes the document's name in its folder; a typed name without
# an extension is written as PNG.
mark=$(e2e_output_lines)
e2e_key ctrl+shift+s
e2e_wait_output "^chooser shown: save in $PICS/" 3000 "$mark"
e2e_key ctrl+a
xdotool type --delay 20 "$PICS/copy" || e2e_fail "xdotool type"
e2e_key Return
e2e_poll 3000 "Save as wrote nothing" test -s "$PICS/copy.png"
expect_title "Pellimo  |  0.5.1  |  copy.png"

# The proposed name exists now: No keeps the file and goes back to the
# chooser, where Esc chooses nothing.
cp "$E2E_DIR/original.png" "$PICS/copy.png"
mark=$(e2e_output_lines)
e2e_key ctrl+shift+s
e2e_wait_output '^chooser shown: save' 3000 "$mark"
e2e_key Return
e2e_wait_output '^question: copy.png already exists. Replace it\?' 3000 "$mark"
e2e_key Escape
e2e_wait_output '^question answered: no' 3000 "$mark"
e2e_key Escape
e2e_wait_output '^chooser cancelled' 3000 "$mark"
cmp -s "$PICS/copy.png" "$E2E_DIR/original.png" || e2e_fail "the file was replaced unasked"

# From another folder, a click on the recent folder lists it again, and a
# double click on a picture opens it: "..", cat.png, copy.png.
mkdir -p "$E2E_DIR/elsewhere"
mark=$(e2e_output_lines)
e2e_key ctrl+o
e2e_wait_output '^chooser shown: open' 3000 "$mark"
e2e_key ctrl+a
xdotool type --delay 20 "$E2E_DIR/elsewhere/" || e2e_fail "xdotool type"
e2e_key Return
e2e_node_rect CHOOSER_RECENT
e2e_click_at $((NX + 20)) $((NY + 8))
e2e_wait_output '^event button 1 260' 3000 "$mark"
e2e_node_rect CHOOSER_LIST
e2e_move $((NX + 20)) $((NY + 2 + 12 + 6))
xdotool click --repeat 2 --delay 60 1 || e2e_fail "xdotool click"
expect_title "Pellimo  |  0.5.1  |  cat.png"
grep -v "^layout" "$OUT" > /tmp/chooser-e2e.out; quit
echo "PASS"
