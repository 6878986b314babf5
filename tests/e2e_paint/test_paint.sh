#!/bin/bash
# Painting with the real program: a left drag paints a continuous line in
# Colour 1, a right drag paints Colour 2, CTRL+Z takes the strokes back one at
# a time, the wheel zooms, and a middle drag pans and then gives the tool back.
# Every check reads the window's pixels from a screenshot.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas
e2e_park
e2e_wait_canvas_at "$X" "$Y"
cp "$E2E_DIR/box.ppm" "$E2E_DIR/blank.ppm"

# A left drag along a row and then diagonally down; each sample jumps.
e2e_drag 1 $((X + 100)) $((Y + 100)) \
    $((X + 137)) $((Y + 100)) $((X + 211)) $((Y + 100)) $((X + 300)) $((Y + 100)) \
    $((X + 323)) $((Y + 117)) $((X + 380)) $((Y + 160))
e2e_park
e2e_wait_shot stroke1 expect $((X + 100)) $((Y + 100)) 201 1 $BLACK
e2e_check connected "$E2E_DIR/stroke1.ppm" $((X + 300)) $((Y + 100)) $((X + 380)) $((Y + 160)) $BLACK ||
    e2e_fail "the diagonal part of the stroke has a gap"
# One pixel wide: the rows beside the straight part stay blank.
e2e_check expect "$E2E_DIR/stroke1.ppm" $((X + 100)) $((Y + 99)) 201 1 $WHITE || e2e_fail "row above painted"
e2e_check expect "$E2E_DIR/stroke1.ppm" $((X + 100)) $((Y + 101)) 190 1 $WHITE || e2e_fail "row below painted"

# X swaps the colours, so Colour 2 is black and a right drag paints it.
e2e_key x
e2e_drag 3 $((X + 100)) $((Y + 300)) $((X + 250)) $((Y + 300)) $((X + 500)) $((Y + 300))
e2e_park
e2e_wait_shot stroke2 expect $((X + 100)) $((Y + 300)) 401 1 $BLACK

# Each CTRL+Z takes one stroke back, to the exact pixels before it.
e2e_key ctrl+z
e2e_wait_shot undo1 same "$E2E_DIR/stroke1.ppm" "$X" "$Y" 800 600
e2e_key ctrl+z
e2e_wait_shot undo2 same "$E2E_DIR/blank.ppm" "$X" "$Y" 800 600
e2e_key x

# The wheel zooms at the pointer: at zoom 2 the canvas covers the whole view;
# one step back shows it as before.
e2e_move $((X + 400)) $((Y + 300))
e2e_click 4
zoomed_in() { box=($(e2e_canvas_box)) && [ "${box[2]}" -gt 800 ] && [ "${box[3]}" -gt 600 ] || { E2E_WHY="${box[*]}"; return 1; }; }
e2e_poll 3000 "wheel up did not zoom in" zoomed_in
e2e_click 5
e2e_park
e2e_wait_canvas_at "$X" "$Y"

# A middle drag moves the canvas with the pointer and leaves the brush current,
# so the next left drag paints instead of panning.
e2e_drag 2 $((X + 400)) $((Y + 300)) $((X + 420)) $((Y + 310)) $((X + 440)) $((Y + 330))
e2e_park
e2e_wait_canvas_at $((X + 40)) $((Y + 30))
X=$((X + 40)) Y=$((Y + 30))
e2e_drag 1 $((X + 50)) $((Y + 50)) $((X + 120)) $((Y + 50))
e2e_park
e2e_wait_shot brush_again expect $((X + 50)) $((Y + 50)) 71 1 $BLACK
echo "PASS"
