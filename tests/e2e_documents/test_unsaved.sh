#!/bin/bash
# Unsaved work is never dropped without asking: CTRL+N with a dot painted
# shows the prompt; Cancel (Esc) keeps the picture, Don't save (D) replaces
# it, Save (Enter) runs the save and its chooser first. The window's close
# button asks too, and the program ends with 0 only after an answer. A
# kill -TERM keeps the unsaved picture with its file name and "Not saved" for
# the next start; after a kill -9 the recovery copy written a moment after
# the stroke brings the stroke back; a lost X connection keeps the picture too.
source "$(dirname "$0")/menu_lib.sh"

e2e_install
# The recovery copy one second after a change, so the crash case needs no long wait.
rm "$E2E_DIR/install/config"
mkdir "$E2E_DIR/install/config"
cp -r "$(dirname "$PELLIMO")/config/." "$E2E_DIR/install/config/"
sed -i 's/^recovery_interval .*/recovery_interval 1/' "$E2E_DIR/install/config/settings.txt"
CACHE="$E2E_DIR/install/cache"

e2e_start_xvfb
start
e2e_node_rect CANVAS
e2e_find_canvas
DOT_X=$((X + 100)) DOT_Y=$((Y + 100))
# The brush's pointer preview lingers where the pointer last was on the
# canvas; a pass over the view's margin, off the picture, takes it away.
VIEW_X=$((NX + 3)) VIEW_Y=$((NY + 3))
dot() {
    e2e_click_at "$1" "$2"
    e2e_move "$VIEW_X" "$VIEW_Y"
    e2e_settle
    park_pointer
    e2e_wait_pixel "$1" "$2" 0xff000000 "no dot at $1,$2"
}
asks() {
    local before
    before=$(e2e_output_lines)
    e2e_key "$@"
    wait_prompt "$before"
    e2e_wait_node SAVE_PROMPT "$before"
}
answered() { e2e_wait_output "^prompt answered: $1" 3000 "$2"; }

# New asks for the size first; Enter takes the one proposed, then the prompt asks.
dot "$DOT_X" "$DOT_Y"
asks ctrl+n Return
e2e_shot "$E2E_DIR/prompt.ppm"
before=$(e2e_output_lines)
e2e_key Escape
answered cancel "$before"
e2e_wait_node_gone SAVE_PROMPT
e2e_expect_pixel "$DOT_X" "$DOT_Y" 0xff000000

asks ctrl+n Return
before=$(e2e_output_lines)
e2e_key d
answered discard "$before"
e2e_wait_pixel "$DOT_X" "$DOT_Y" 0xffffffff "Don't save kept the dot"

# Save on an untitled picture: the chooser first, then the new canvas.
dot "$DOT_X" "$DOT_Y"
answer "$PICS/kept.png"
asks ctrl+n Return
before=$(e2e_output_lines)
e2e_key Return
answered save "$before"
e2e_wait_file "$PICS/kept.png"
expect_arg --save
expect_arg --confirm-overwrite
expect_arg --modal
e2e_wait_pixel "$DOT_X" "$DOT_Y" 0xffffffff "the new canvas did not follow the save"

# A cancelled chooser cancels the new canvas too.
dot "$DOT_X" "$DOT_Y"
cancel_next
asks ctrl+n Return
before=$(e2e_output_lines)
e2e_key Return
answered "save failed" "$before"
e2e_expect_pixel "$DOT_X" "$DOT_Y" 0xff000000

# The close button asks, and the program lives on until the answer.
before=$(e2e_output_lines)
xh close "$WIN" || e2e_fail "cannot close the window"
wait_prompt "$before"
e2e_key Escape
answered cancel "$before"
e2e_ended && e2e_fail "the program ended though the close was cancelled"
before=$(e2e_output_lines)
xh close "$WIN" || e2e_fail "cannot close the window"
wait_prompt "$before"
e2e_ended && e2e_fail "the program ended before the answer"
e2e_key d
e2e_wait_exit 5000
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after Don't save"

# kill -TERM with unsaved changes to a file: all of it back at the next start.
start
answer "$PICS/cat.png"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  cat.png"
expect_picture 15000 15000
e2e_node_rect CANVAS
CX=$((NX + NW / 2 - 30)) CY=$((NY + NH / 2))
dot "$CX" "$CY"
e2e_wait_node NOT_SAVED_WARNING
kill -TERM "$PELLIMO_PID"
e2e_wait_exit 5000
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after SIGTERM"
start
expect_title "Pellimo  |  0.5.1  |  *cat.png"
e2e_wait_node NOT_SAVED_WARNING
expect_picture 14999 15000
e2e_expect_pixel "$CX" "$CY" 0xff000000

# kill -9: the copy written a second after the stroke is what comes back.
picture_changed() { ! cmp -s "$CACHE/previous_canvas.png" "$E2E_DIR/cache-before.png"; }
cp "$CACHE/previous_canvas.png" "$E2E_DIR/cache-before.png"
dot $((CX + 10)) "$CY"
e2e_poll 5000 "no recovery copy after the stroke" picture_changed
kill -KILL "$PELLIMO_PID"
e2e_wait_exit 5000
start
expect_title "Pellimo  |  0.5.1  |  *cat.png"
e2e_wait_node NOT_SAVED_WARNING
e2e_expect_pixel $((CX + 10)) "$CY" 0xff000000
expect_picture 14998 15000

# The X server goes away: the picture is kept before the program ends, with
# no recovery copy on a timer to do it instead.
quit
[ "$(head -n 1 "$CACHE/previous_canvas.txt")" = 0 ] || e2e_fail "dropped changes were kept as unsaved work"
sed -i 's/^recovery_interval .*/recovery_interval 0/' "$E2E_DIR/install/config/settings.txt"
start
cp "$CACHE/previous_canvas.png" "$E2E_DIR/cache-before.png"
dot $((CX + 20)) "$CY"
kill "${E2E_PIDS[0]}"
e2e_wait_exit 10000
picture_changed || e2e_fail "the lost X connection did not keep the picture"
[ "$(head -n 1 "$CACHE/previous_canvas.txt")" = 1 ] || e2e_fail "the kept picture lost its Not saved mark"
echo "PASS"
