#!/bin/bash
# The fill as a user meets it: a left click fills the region around the
# pointer with Colour 1 and stops at a one-pixel diagonal outline, a right
# click fills with Colour 2, one CTRL+Z takes one fill back, and with
# Contiguous off every pixel of the clicked colour changes.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

start_editing
# A diamond of four diagonal black strokes (only corners touch between its
# pixels) and, apart from it, a short black line.
e2e_drag 1 $((X + 300)) $((Y + 140)) $((X + 360)) $((Y + 200)) $((X + 300)) $((Y + 260)) \
    $((X + 240)) $((Y + 200)) $((X + 300)) $((Y + 140))
e2e_drag 1 $((X + 600)) $((Y + 400)) $((X + 640)) $((Y + 400))
e2e_park
e2e_wait_shot strokes expect $((X + 600)) $((Y + 400)) 41 1 $BLACK
e2e_check connected "$E2E_DIR/strokes.ppm" $((X + 300)) $((Y + 140)) $((X + 360)) $((Y + 200)) $BLACK ||
    e2e_fail "the diamond's outline has a gap"
e2e_check expect "$E2E_DIR/strokes.ppm" $((X + 301)) $((Y + 140)) 1 1 $WHITE || e2e_fail "the outline is thicker than one pixel"

# Red into Colour 1, blue into Colour 2 from the swatches.
click_swatch 0 2 1
click_swatch 3 2 3
e2e_key f
e2e_click_at $((X + 300)) $((Y + 200))
e2e_park
# Inside right up to the outline, and nothing leaks out through the corners.
e2e_wait_shot inside expect $((X + 296)) $((Y + 145)) 9 1 $RED
for p in "300 141" "300 259" "241 200" "359 200" "330 200"; do
    set -- $p
    e2e_check expect "$E2E_DIR/inside.ppm" $((X + $1)) $((Y + $2)) 1 1 $RED || e2e_fail "fill missed $p"
done
e2e_check expect "$E2E_DIR/inside.ppm" $((X + 300)) $((Y + 139)) 1 1 $WHITE || e2e_fail "fill passed the top corner"
e2e_check only "$E2E_DIR/inside.ppm" "$X" "$Y" 800 130 $WHITE || e2e_fail "fill leaked out of the diamond"
e2e_check only "$E2E_DIR/inside.ppm" "$X" $((Y + 270)) 600 300 $WHITE || e2e_fail "fill leaked out of the diamond"

# A right click outside fills everything around the diamond with blue.
e2e_click_at $((X + 100)) $((Y + 100)) 3
e2e_park
e2e_wait_shot outside expect "$X" "$Y" 800 130 $BLUE
e2e_check expect "$E2E_DIR/outside.ppm" $((X + 296)) $((Y + 145)) 9 1 $RED || e2e_fail "the inside changed"
e2e_check expect "$E2E_DIR/outside.ppm" $((X + 799)) $((Y + 599)) 1 1 $BLUE || e2e_fail "the far corner was not filled"
e2e_check expect "$E2E_DIR/outside.ppm" $((X + 600)) $((Y + 400)) 41 1 $BLACK || e2e_fail "the black line was filled"

# One undo takes exactly the last fill back.
e2e_key ctrl+z
e2e_wait_shot undone same "$E2E_DIR/inside.ppm" "$X" "$Y" 800 600

# Contiguous off: a click on the line turns every black pixel red, the
# diamond's outline too, and nothing else.
e2e_key f
e2e_node_rect TOGGLE_FILL_CONTIGUOUS
e2e_click_at $((NX + 8)) $((NY + NH / 2))
e2e_click_at $((X + 620)) $((Y + 400))
e2e_park
e2e_wait_shot global expect $((X + 600)) $((Y + 400)) 41 1 $RED
e2e_check only "$E2E_DIR/global.ppm" $((X + 230)) $((Y + 130)) 140 140 $RED $WHITE ||
    e2e_fail "black pixels left after the global fill"
e2e_check expect "$E2E_DIR/global.ppm" $((X + 300)) $((Y + 140)) 1 1 $RED || e2e_fail "the outline kept its colour"
e2e_check expect "$E2E_DIR/global.ppm" $((X + 100)) $((Y + 100)) 1 1 $WHITE || e2e_fail "white pixels were filled"
echo "PASS"
