#!/bin/bash
# Tools borrowed while a key is held: Z makes the colour picker current, so a
# left click takes the canvas pixel under the pointer into Colour 1 instead of
# painting, and letting go of Z gives the brush back; SPACE makes a left drag
# pan the canvas, and letting go of it gives the brush back; the middle button
# pans whatever tool is chosen and gives that tool back. Every check reads the
# window's pixels.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused env PELLIMO_DEBUG=events,layout
e2e_find_canvas

# The inside of the Colour 1 button beside the colour sliders.
e2e_node_rect BUTTON_COLOR1_RECT
COLOUR1=($((NX + 8)) $((NY + 6)) 16 8)

# A black line, then X makes Colour 1 white.
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100))
e2e_key x
e2e_park
e2e_wait_shot white_colour1 expect "${COLOUR1[@]}" $WHITE

# Z held: a click on the line picks its black and leaves the line whole.
e2e_keydown z
e2e_click_at $((X + 150)) $((Y + 100))
e2e_keyup z
e2e_park
e2e_wait_shot picked expect "${COLOUR1[@]}" $BLACK
e2e_check expect "$E2E_DIR/picked.ppm" $((X + 100)) $((Y + 100)) 201 1 $BLACK ||
    e2e_fail "the click with Z held painted"

# Without Z the brush is back and paints the picked black.
e2e_drag 1 $((X + 500)) $((Y + 200)) $((X + 500)) $((Y + 300))
e2e_park
e2e_wait_shot brush_after_z expect $((X + 500)) $((Y + 200)) 1 101 $BLACK
cp "$E2E_DIR/brush_after_z.ppm" "$E2E_DIR/before_space.ppm"

# SPACE held: a left drag moves the canvas with the pointer and paints nothing.
e2e_keydown space
e2e_drag 1 $((X + 400)) $((Y + 450)) $((X + 420)) $((Y + 460)) $((X + 440)) $((Y + 480))
e2e_keyup space
X=$((X + 40)) Y=$((Y + 30))
e2e_park
e2e_wait_canvas_at "$X" "$Y"
e2e_check same "$E2E_DIR/before_space.ppm" "$E2E_DIR/box.ppm" $((X - 40)) $((Y - 30)) 800 600 40 30 ||
    e2e_fail "the canvas changed while SPACE was held"

# Without SPACE a left drag paints again.
e2e_drag 1 $((X + 50)) $((Y + 550)) $((X + 250)) $((Y + 550))
e2e_park
e2e_wait_shot brush_after_space expect $((X + 50)) $((Y + 550)) 201 1 $BLACK

# The middle button borrows the pan tool from any tool: with the fill tool
# chosen, a middle drag pans and the next left click fills the white with black.
e2e_key f
e2e_drag 2 $((X + 400)) $((Y + 300)) $((X + 390)) $((Y + 290)) $((X + 380)) $((Y + 280))
X=$((X - 20)) Y=$((Y - 20))
e2e_park
e2e_wait_canvas_at "$X" "$Y"
e2e_click_at $((X + 600)) $((Y + 100))
e2e_park
e2e_wait_box 800 600 $BLACK "$X" "$Y"
echo "PASS"
