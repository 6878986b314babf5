#!/bin/bash
# A click on a colour-component field selects its whole text, so the first
# digit typed replaces it and the colour follows every key at once; ENTER or
# a click elsewhere ends the editing, and the other fields show the result;
# text that is no number keeps the value.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/fields_lib.sh"

start_portable
wait_colour1 0xff000000 "Colour 1 starts black"

e2e_click_node INPUT_RED
e2e_key 7
wait_colour1 0xff070000 "red 7 as soon as it is typed"
e2e_key 8
wait_colour1 0xff4e0000 "red 78"
e2e_key Return
# Once the field is left, keys are shortcuts again and no longer type.
e2e_key 9
e2e_settle
wait_colour1 0xff4e0000 "9 after ENTER changes nothing"
field_text_is INPUT_RED 78
field_text_is INPUT_HEX "#4e0000"
field_text_is INPUT_SATURATION 100

# HSL fields convert back at once: lightness 50 at hue 0 and saturation 100
# is pure red.
e2e_click_node INPUT_LIGHTNESS
e2e_key 5
e2e_key 0
wait_colour1 0xffff0000 "lightness 50"
# A click on the panel's free space leaves the field.
e2e_node_rect BUTTON_SWATCH_RESET
e2e_click_at $((NX + 20)) $((NY + 60))
e2e_key 1
e2e_settle
wait_colour1 0xffff0000 "1 after a click elsewhere changes nothing"

# Typed values are clamped to the component's range.
e2e_click_node INPUT_GREEN
xdotool type --delay 50 999
wait_colour1 0xffffff00 "green 999 clamps to 255"
e2e_key Return
field_text_is INPUT_GREEN 255
field_text_is INPUT_HUE 60

# Text that is no number leaves the component alone, and the field shows the
# value again once it is left.
e2e_click_node INPUT_RED
xdotool type --delay 50 abc
e2e_settle
wait_colour1 0xffffff00 "abc in the red field changes nothing"
e2e_key Return
field_text_is INPUT_RED 255
e2e_quit 10000
echo "PASS"
