#!/bin/bash
# A click on a number of the RGB field selects that number whole, so what is
# typed replaces just that component; a hex code changes the colour as it is
# typed, and an invalid one makes it transparent black.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/fields_lib.sh"

start_portable

e2e_click_node INPUT_HEX
xdotool type --delay 30 '#ff8000'
wait_colour1 0xffff8000 "hex #ff8000"
e2e_key Return
field_text_is INPUT_RGB "255,128,0"

# The field's characters sit in cells of 9 pixels from the inner edge (border
# 1, padding 4), each glyph centred in its cell: "255,128,0" has the 2 of 128
# in cell 5. The click lands in the middle of that glyph.
e2e_node_rect INPUT_RGB
e2e_click_at $((NX + 1 + 4 + 5 * 9 + 4)) $((NY + NH / 2))
e2e_shot "$D/rgb_selected.ppm"
e2e_key 7
wait_colour1 0xffff0700 "7 typed over the 128"
e2e_key ctrl+a
e2e_key ctrl+c
e2e_wait_clip "255,7,0" "only 128 was replaced"
e2e_key Return

# Right of every glyph the last number is taken.
e2e_node_rect INPUT_RGB
e2e_click_at $((NX + NW - 3)) $((NY + NH / 2))
e2e_key 9
wait_colour1 0xffff0709 "9 typed over the blue"
e2e_key Return

# Three digits double; an invalid code is transparent black, which the other
# fields then show.
e2e_click_node INPUT_HEX
xdotool type --delay 30 '#0af'
wait_colour1 0xff00aaff "hex #0af"
e2e_key BackSpace
e2e_key Return
field_text_is INPUT_HEX "#00000000"
field_text_is INPUT_RGB "0,0,0,0"
field_text_is INPUT_ALPHA 0
e2e_shot "$D/transparent.ppm"

# Eight digits carry alpha.
e2e_click_node INPUT_HEX
xdotool type --delay 30 '12345680'
e2e_key Return
field_text_is INPUT_RGB "18,52,86,128"
e2e_quit 10000
echo "PASS"
