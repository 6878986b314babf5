#!/bin/bash
# Screens whose default visual is not 24-bit TrueColor. Where the server offers
# a 24- or 32-bit visual besides (Xvfb's Composite extension adds one) the
# window takes it and shows exact colours; without one the rows are converted
# to the screen's 15, 16 or 30 bits and the colours are right within that
# rounding; a screen with no TrueColor visual at all (8-bit PseudoColor) gets
# one line and exit code 1.
source "$(dirname "$0")/lib.sh"
e2e_use_portable_copy

# Known colours of the interface: the background beside the tool bar, the
# blank canvas, Colour 1's black square, two swatches of the default palette
# (pure red and 770044, which 5 bits cannot hold) and the grid's empty cell.
check_colours() {  # depth, Xvfb options, window depth, per-channel distance
    local shot="$E2E_DIR/depth$1.ppm" cx cy
    E2E_XVFB_DEPTH=$1 E2E_XVFB_ARGS=$2 e2e_start_xvfb
    local server=${E2E_PIDS[${#E2E_PIDS[@]} - 1]}
    e2e_start_focused env PELLIMO_DEBUG=events,layout
    e2e_find_canvas
    xwininfo -id "$WIN" | grep -q "Depth: $3\$" || e2e_fail "depth $1: the window's depth is not $3"
    e2e_node_rect SWATCH_LIST
    cx=$((NX + 9)) cy=$((NY + 9))
    e2e_shot "$shot"
    while read -r what x y w h colour; do
        e2e_check near "$shot" "$x" "$y" "$w" "$h" "$colour" "$4" || e2e_fail "depth $1: $what"
    done <<CHECKS
background 2 240 4 40 ${BACKGROUND#0xff}
canvas $((X + 100)) $((Y + 100)) 40 40 $WHITE
red-swatch $((cx - 3)) $((cy + 36 - 3)) 6 6 ff0000
dark-swatch $((cx + 18 - 3)) $((cy + 54 - 3)) 6 6 770044
CHECKS
    e2e_node_rect BUTTON_COLOR1_RECT
    e2e_check near "$shot" $((NX + NW / 2 - 2)) $((NY + NH / 2 - 2)) 4 4 000000 0 || e2e_fail "depth $1: Colour 1"
    # The shared segment serves these screens as well.
    ! grep -q "MIT-SHM refused" "$OUT" || e2e_fail "depth $1: shared memory was refused"
    e2e_quit 10000
    e2e_stop "$server"
}

check_colours 16 "" 32 0
check_colours 16 "-extension Composite" 16 5
check_colours 15 "-extension Composite" 15 5
check_colours 30 "-extension Composite" 30 1

E2E_XVFB_DEPTH=8 E2E_XVFB_ARGS="-extension Composite" e2e_start_xvfb
e2e_start_pellimo
e2e_wait_exit 5000
[ "$EXIT_CODE" = 1 ] || e2e_fail "depth 8: exit code $EXIT_CODE"
[ "$(wc -l <"$OUT")" = 1 ] || e2e_fail "depth 8: $(wc -l <"$OUT") lines of output"
grep -q "visual" "$OUT" || e2e_fail "depth 8: the line does not say what is missing"
echo "PASS"
