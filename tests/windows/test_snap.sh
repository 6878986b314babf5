#!/bin/bash
# Dragging pellimo.exe by its title bar: the window lands on the screen's
# top or bottom edge when it comes within the snap distance of it (the
# screen's shorter side / 256, so 4 pixels here), and goes where it is put
# further away. Wine draws the frame and runs the move loop, which asks the
# program where the window may go, only for a window it does not leave to a
# window manager, so this copy's name gets that setting in the prefix.
source "$(dirname "$0")/../e2e/lib.sh"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"

app="$E2E_DIR/app" name=pellimo_frame_portable.exe
mkdir -p "$app/cache"
cp "$PELLIMO" "$app/$name"
ln -s "$(dirname "$PELLIMO")/config" "$app/config"
ln -s "$(dirname "$PELLIMO")/plugins" "$app/plugins"
PELLIMO="$app/$name"
# After Xvfb: the first Wine program starts the prefix's desktop on this display.
e2e_start_xvfb
wine reg add "HKCU\\Software\\Wine\\AppDefaults\\$name\\X11 Driver" /v Managed /d N /f >/dev/null ||
    e2e_fail "cannot keep the window manager away"
e2e_start_focused

# The top-left corner of the whole window (frame and caption included) on the screen.
outer_top() { xdotool getwindowgeometry "$WIN" | awk '/Position/ {split($2, p, ","); print p[2]}'; }
outer_height() { xdotool getwindowgeometry "$WIN" | awk '/Geometry/ {split($2, p, "x"); print p[2]}'; }
top_is() {
    local got
    got=$(outer_top)
    [ "$got" = "$1" ] || { E2E_WHY="the window's top is at $got, not $1"; return 1; }
}

# Drags the caption by dy in small steps and waits for the program to hear
# of the move.
drag_caption_by() {
    local top start mark step
    top=$(outer_top)
    start=$((top + 10))
    mark=$(e2e_output_lines)
    e2e_move_screen 300 "$start"
    xdotool mousedown 1 || e2e_fail "mousedown"
    for step in 1 2 3 4; do e2e_move_screen 300 $((start + $1 * step / 4)); done
    xdotool mouseup 1 || e2e_fail "mouseup"
    e2e_wait_output "^event moved$" 5000 "$mark"
}

height=$(outer_height)
screen_height=800
first=$(outer_top)
# Far from every edge: the window goes where it is put.
drag_caption_by $((60 - first))
e2e_poll 3000 "the window did not move freely" top_is 60
# Two pixels below the top: it lands on the top.
drag_caption_by -58
e2e_poll 3000 "the window did not snap to the top" top_is 0
# Two pixels above the bottom: its bottom lands on the screen's.
drag_caption_by $((screen_height - height - 2))
e2e_poll 3000 "the window did not snap to the bottom" top_is $((screen_height - height))
e2e_quit 10000
echo "PASS"
