#!/bin/bash
# The pointer's shape follows what is under it: the arrow over the canvas and
# over toggles, the hand over buttons, the text beam over input fields, the
# resize arrows over the canvas handles, and the move cross while the pan tool
# is chosen or SPACE is held. The shape is read back from the X server by its
# cursor-theme name.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/paint_lib.sh"
: "${CURSOR_NAME:?CURSOR_NAME must name the cursor_name tool}"
e2e_use_portable_copy

cursor_now() { ASAN_OPTIONS=detect_leaks=0 "$CURSOR_NAME"; }

# Waits until the pointer at window position $1 $2 shows the cursor named $3.
expect_cursor() {
    local x=$1 y=$2 want=$3 got deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    e2e_move "$x" "$y"
    while :; do
        got=$(cursor_now) || e2e_skip "the X server cannot report the cursor"
        [ "$got" = "$want" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "cursor at $x,$y is '$got', expected '$want'"
        sleep 0.05
    done
}

e2e_start_xvfb
start_focused
wait_canvas_at
X=${CANVAS[0]} Y=${CANVAS[1]}
# Without a cursor theme the shapes come from the core cursor font, unnamed.
e2e_move $((X + 400)) $((Y + 300))
deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
until [ -n "$(cursor_now)" ]; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_skip "no cursor theme: the shapes carry no names"
    sleep 0.05
done
expect_cursor $((X + 400)) $((Y + 300)) default

# Window positions of the 1280 x 720 layout; handles sit 7 pixels outside the
# canvas edges, centred on them.
while read -r x y want what; do
    expect_cursor "$x" "$y" "$want"
done <<CASES
1172 117 pointer the Crop button
1077 708 pointer the zoom-in button
1170 314 text the hexadecimal input
16 50 default the brush toggle
$((X + 400)) $((Y - 7)) ns-resize the top handle
$((X + 807)) $((Y + 300)) ew-resize the right handle
$((X - 7)) $((Y - 7)) nwse-resize the top-left handle
$((X + 807)) $((Y - 7)) nesw-resize the top-right handle
$((X + 807)) $((Y + 607)) nwse-resize the bottom-right handle
$((X + 400)) $((Y + 300)) default the canvas again
CASES

# SPACE held over the canvas borrows the pan tool; letting go gives the brush back.
e2e_keydown space
expect_cursor $((X + 410)) $((Y + 300)) move
e2e_keyup space
expect_cursor $((X + 420)) $((Y + 300)) default

# The pan tool chosen with its key keeps the move cross.
e2e_key h
expect_cursor $((X + 430)) $((Y + 300)) move
expect_cursor 1077 708 pointer
expect_cursor $((X + 440)) $((Y + 300)) move
echo "PASS"
