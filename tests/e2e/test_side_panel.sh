#!/bin/bash
# Without a window manager to hold the minimum size, a window of 500 x 400
# keeps the side panel in its column: the wheel over it scrolls its lowest
# controls into view and back, and scrolled content stays inside the panel.
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
e2e_start_pellimo env PELLIMO_DEBUG=events,layout
e2e_wait_window
e2e_wait_node CANVAS
before=$(e2e_output_lines)
xdotool windowsize "$WIN" 500 400 || e2e_fail "xdotool windowsize"
e2e_wait_output "^layout 0 NONE NONE 0 0 500 400\$" 5000 "$before"
e2e_wait_node SIDE_PANEL "$before"
read -r px py pw ph <<<"$NX $NY $NW $NH"
[ $((px + pw)) = 500 ] && [ $((py + ph)) = 400 ] || e2e_fail "the side panel is at $px $py $pw $ph"
e2e_node_rect BUTTON_SWATCH_RESET 1 "$before"
start_y=$NY
[ $((NY + NH)) -gt 400 ] || e2e_fail "the panel fits without scrolling; nothing to test"
# The top bar above the panel, which scrolled content must not paint over.
e2e_settle
top_bar=$(xh pixel "$WIN" $((px + pw / 2)) $((py - 3))) || e2e_fail "cannot read the top bar"

# The pointer rests in the gap below the hue slider; as the panel scrolls,
# colour sliders and fields that take the wheel pass under it, yet a wheel
# that keeps turning keeps scrolling the panel.
e2e_node_rect GRADIENT_HUE 1 "$before"
e2e_move $((NX + NW / 2)) $((NY + NH + 2))
reset_shown() {
    e2e_node_placed BUTTON_SWATCH_RESET 1 "$mark" && [ $((NY + NH)) -le 400 ] && [ "$NY" -ge "$py" ] ||
        { E2E_WHY="it is at y ${NY:-?}"; return 1; }
}
mark=$(e2e_output_lines)
e2e_click --repeat 12 --delay 40 5
e2e_poll 5000 "the wheel does not bring the swatch buttons into view" reset_shown
e2e_settle
e2e_expect_pixel $((px + pw / 2)) $((py - 3)) "$top_bar"
xh screenshot "$WIN" "$E2E_DIR/scrolled.png" || e2e_fail "no screenshot"

back_at_top() { e2e_node_placed BUTTON_SWATCH_RESET 1 "$mark" && [ "$NY" = "$start_y" ] || return 1; }
mark=$(e2e_output_lines)
e2e_click --repeat 12 --delay 40 4
e2e_poll 5000 "the wheel does not scroll the panel back" back_at_top
# Turning up over the lightness and channel sliders would have lightened colour 1.
e2e_settle
e2e_node_rect BUTTON_COLOR1_RECT 1 "$mark"
e2e_expect_pixel $((NX + NW / 2)) $((NY + NH / 2)) 0xff000000
e2e_quit 5000
echo "PASS"
