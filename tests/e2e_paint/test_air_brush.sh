#!/bin/bash
# The air brush in the real program: one press at every size of its panel
# sprays its whole disc (most of the disc's pixels hit, on nearly every row
# and column of it, not a lattice of a few lines), and a press held still
# keeps spraying until the button is let go.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused env PELLIMO_DEBUG=events,layout
e2e_find_canvas
e2e_park
e2e_wait_canvas_at "$X" "$Y"

set_density() {
    e2e_click_node INPUT_AIR_BRUSH_DENSITY
    e2e_key ctrl+a
    xdotool type --delay 30 -- "$1" || e2e_fail "cannot type $1"
    e2e_key Return
    e2e_settle
}

before=$(e2e_output_lines)
e2e_key a
e2e_wait_node INPUT_AIR_BRUSH_DENSITY "$before"
set_density 6000

# One press a size, each at its own place; the pointer leaves before the
# screenshot so its circle is not counted.
n=1 cx=$((X + 60))
for size in 8 16 24 40 56; do
    e2e_click_node BUTTON_AIR_BRUSH_SIZE $n
    e2e_click_at "$cx" $((Y + 100))
    e2e_park
    e2e_settle
    r=$((size / 2 - 1))
    e2e_shot "$E2E_DIR/spray$size.ppm"
    read -r hit possible rows columns <<<"$(e2e_check spray "$E2E_DIR/spray$size.ppm" "$cx" $((Y + 100)) "$r" $WHITE)"
    [ $((hit * 10)) -gt $((possible * 6)) ] || e2e_fail "size $size hit $hit of $possible pixels of its disc"
    [ $((rows * 10)) -ge $(((2 * r + 1) * 9)) ] && [ $((columns * 10)) -ge $(((2 * r + 1) * 9)) ] ||
        e2e_fail "size $size hit $rows rows and $columns columns of $((2 * r + 1))"
    n=$((n + 1)) cx=$((cx + size + 20))
done

# Held still at density 2, the spray goes on: more and more pixels darken.
set_density 2
e2e_click_node BUTTON_AIR_BRUSH_SIZE 3
hx=$((X + 300)) hy=$((Y + 300))
e2e_move "$hx" "$hy"
e2e_settle
mark=$(e2e_output_lines)
xdotool mousedown 1 || e2e_fail "mousedown 1"
e2e_wait_output "^event button 2 260 " 3000 "$mark"
sprayed() {
    e2e_shot "$E2E_DIR/held.ppm"
    local got
    got=$(e2e_check count "$E2E_DIR/held.ppm" $((hx - 10)) $((hy - 10)) 21 21 $WHITE)
    [ "$got" -ge "$1" ] || { E2E_WHY="$got pixels painted"; return 1; }
}
# The press itself paints at most 2 points and the circle under the pointer
# stays outside the 21 x 21 square; 40 take about 20 stamps of the timer.
e2e_poll 3000 "the held air brush stopped spraying" sprayed 40
mark=$(e2e_output_lines)
xdotool mouseup 1 || e2e_fail "mouseup 1"
e2e_wait_output "^event button 1 260 " 3000 "$mark"
# Once let go it stops: two screenshots apart in time agree.
e2e_park
e2e_settle
e2e_shot "$E2E_DIR/released1.ppm"
e2e_settle
e2e_shot "$E2E_DIR/released2.ppm"
e2e_check same "$E2E_DIR/released1.ppm" "$E2E_DIR/released2.ppm" $((hx - 20)) $((hy - 20)) 41 41 ||
    e2e_fail "the air brush sprays after the release"
e2e_quit 10000
echo "PASS"
