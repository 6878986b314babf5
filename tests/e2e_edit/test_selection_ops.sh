#!/bin/bash
# The Selection buttons: Crop cuts the canvas to the selection, Expand grows
# the canvas under a floating selection that reaches past its edges and keeps
# the picture over the same pixels, and Replace makes the floating picture
# the whole canvas with no undo history left. Colour 2 is blue, so what the
# background value fills shows.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

start_editing
e2e_drag 1 $((X + 150)) $((Y + 150)) $((X + 249)) $((Y + 150))
click_swatch 3 2 3
e2e_key s
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 299)) $((Y + 199))
e2e_click_node SELECT_CROP
e2e_park
# The pan offset is held within half the new size, so the small canvas ends
# up nearer the middle of the view; the line keeps its place in it.
e2e_wait_box 200 100
X=${CANVAS[0]} Y=${CANVAS[1]}
e2e_wait_shot cropped expect $((X + 50)) $((Y + 50)) 100 1 $BLACK
e2e_check colours "$E2E_DIR/cropped.ppm" "$X" "$Y" 200 100 >"$E2E_DIR/colours"
[ "$(cat "$E2E_DIR/colours")" = "$WHITE $BLACK" ] || e2e_fail "the cropped canvas shows $(cat "$E2E_DIR/colours")"

# The whole picture lifted and dragged 50 left and 30 up hangs over the edges;
# Expand adds exactly those margins in Colour 2 and keeps the picture still.
e2e_key ctrl+a
e2e_drag 1 $((X + 100)) $((Y + 50)) $((X + 75)) $((Y + 35)) $((X + 50)) $((Y + 20))
e2e_park
e2e_wait_shot lifted expect "$X" $((Y + 20)) 100 1 $BLACK
e2e_click_node SELECT_EXPAND
e2e_park
# Blue shows right of the picture and in the 30 rows below it.
e2e_wait_box 250 30 "$BLUE" $((X - 50)) $((Y + 70))
e2e_wait_shot expanded same "$E2E_DIR/lifted.ppm" $((X - 50)) $((Y - 30)) 200 100
# The floating picture's handles take the 8 columns right of it.
e2e_check expect "$E2E_DIR/expanded.ppm" $((X + 158)) $((Y - 30)) 42 130 $BLUE || e2e_fail "the canvas is not 250 wide"

# Replace: the floating 200 x 100 picture becomes the canvas, shown whole;
# nothing is left to undo.
e2e_click_node SELECT_REPLACE
e2e_park
e2e_wait_box 200 100
X=${CANVAS[0]} Y=${CANVAS[1]}
e2e_wait_shot replaced expect $((X + 50)) $((Y + 50)) 100 1 $BLACK
e2e_check colours "$E2E_DIR/replaced.ppm" "$X" "$Y" 200 100 >"$E2E_DIR/colours"
[ "$(cat "$E2E_DIR/colours")" = "$WHITE $BLACK" ] || e2e_fail "the new canvas shows $(cat "$E2E_DIR/colours")"
e2e_key ctrl+z
e2e_settle
e2e_wait_shot after_undo same "$E2E_DIR/replaced.ppm" $((X - 20)) $((Y - 20)) 240 140
echo "PASS"
