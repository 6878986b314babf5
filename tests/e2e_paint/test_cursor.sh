#!/bin/bash
# The pointer's shape follows what is under it: the arrow over the canvas and
# over toggles, the hand over buttons (the arrow over one that cannot act),
# the text beam over input fields, the
# resize arrows over the canvas handles, and the move cross while the pan tool
# is chosen or SPACE is held. The shape is read back from the X server by its
# cursor-theme name.
source "$(dirname "$0")/../e2e/lib.sh"
: "${CURSOR_NAME:?CURSOR_NAME must name the cursor_name tool}"
e2e_use_portable_copy

cursor_now() { ASAN_OPTIONS=detect_leaks=0 "$CURSOR_NAME"; }

cursor_is() {
    local got
    got=$(cursor_now) || e2e_skip "the X server cannot report the cursor"
    [ "$got" = "$1" ] || { E2E_WHY="it is '$got'"; return 1; }
}
cursor_named() { [ -n "$(cursor_now)" ]; }

# Waits until the pointer at window position $1 $2 shows the cursor named $3.
expect_cursor() {
    e2e_move "$1" "$2"
    e2e_poll 3000 "cursor at $1,$2 is not '$3'" cursor_is "$3"
}

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas
# Without a cursor theme the shapes come from the core cursor font, unnamed.
e2e_move $((X + 400)) $((Y + 300))
e2e_until 3000 cursor_named || e2e_skip "no cursor theme: the shapes carry no names"
expect_cursor $((X + 400)) $((Y + 300)) default

# Window positions of the 1280 x 720 layout; handles sit 7 pixels outside the
# canvas edges, centred on them.
while read -r x y want what; do
    expect_cursor "$x" "$y" "$want"
done <<CASES
1141 200 pointer the flip button
1166 177 default the Crop button, which cannot act without a selection
1077 708 pointer the zoom-in button
1170 398 text the hexadecimal input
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
