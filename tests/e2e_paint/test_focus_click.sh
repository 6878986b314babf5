#!/bin/bash
# A click on the canvas of a window that is not focused only activates it: a
# drag that starts with it paints nothing. Once focused, the same drag paints.
source "$(dirname "$0")/../e2e/lib.sh"
command -v xwininfo >/dev/null || e2e_skip "xwininfo names the root window"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas

# The keyboard focus goes to the root window; without a window manager the
# click does not bring it back, so every press of this drag meets an unfocused
# window.
ROOT=$(xwininfo -root | awk '/Window id:/ { print $4 }')
lines=$(e2e_output_lines)
xdotool windowfocus "$ROOT" || e2e_fail "cannot focus the root window"
e2e_wait_output '^event focus 0' 3000 "$lines"
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100))

# Focused again, a drag below it paints; by then the first drag has been
# handled too, and it left the canvas white.
e2e_focus
e2e_drag 1 $((X + 100)) $((Y + 200)) $((X + 300)) $((Y + 200))
e2e_park
e2e_wait_shot focused expect $((X + 100)) $((Y + 200)) 201 1 $BLACK
e2e_check expect "$E2E_DIR/focused.ppm" $((X + 90)) $((Y + 90)) 220 20 $WHITE ||
    e2e_fail "the drag on the unfocused window painted"
echo "PASS"
