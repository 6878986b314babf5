#!/bin/bash
# Painting with the real program: a left drag paints a continuous line in
# Colour 1, a right drag paints Colour 2, CTRL+Z takes the strokes back one at
# a time, the wheel zooms, and a middle drag pans and then gives the tool back.
# Every check reads the window's pixels from a screenshot.
source "$(dirname "$0")/../e2e/lib.sh"
command -v python3 >/dev/null || e2e_skip "python3 reads the screenshots"
SHOT_TOOL="$(dirname "$0")/canvas_shot.py"
BLACK=000000
WHITE=ffffff

shot_check() { python3 "$SHOT_TOOL" "$@"; }

# Takes screenshots named $1 until the check "$2 <file> ${@:3}" holds.
wait_shot() {
    local name=$1 check=$2 file="$E2E_DIR/$1.ppm"
    shift 2
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    while :; do
        xh screenshot "$WIN" "$file" || e2e_fail "cannot take screenshot $name"
        shot_check "$check" "$file" "$@" 2>"$E2E_DIR/why" && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "$name: $(cat "$E2E_DIR/why")"
        sleep 0.1
    done
}

# The pointer rests on one canvas pixel far from every stroke, so the tool's
# preview square lies at the same place in every screenshot that is compared.
park() { e2e_move $((X + 700)) $((Y + 500)); }

# xdotool jumps between positions; the program joins the samples.
drag() {
    local button=$1 x=$2 y=$3
    shift 3
    e2e_move "$x" "$y"
    xdotool mousedown "$button" || e2e_fail "mousedown $button"
    while [ $# -ge 2 ]; do
        e2e_move "$1" "$2"
        shift 2
    done
    xdotool mouseup "$button" || e2e_fail "mouseup $button"
}

canvas_box() {
    xh screenshot "$WIN" "$E2E_DIR/box.ppm" || e2e_fail "cannot take a screenshot"
    shot_check box "$E2E_DIR/box.ppm"
}

# Waits until the blank canvas shows whole at zoom 1, at $1 $2 when given; sets CANVAS.
wait_canvas_at() {
    local want_x=${1:-} want_y=${2:-} deadline=$(($(e2e_now_ms) + 5000 * E2E_TIME_SCALE)) box
    while :; do
        box=($(canvas_box 2>/dev/null))
        if [ "${box[2]:-}" = 800 ] && [ "${box[3]:-}" = 600 ] &&
            { [ -z "$want_x" ] || [ "${box[0]} ${box[1]}" = "$want_x $want_y" ]; }; then
            CANVAS=("${box[@]}")
            return 0
        fi
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "canvas not at '$want_x $want_y 800 600' but '${box[*]:-}'"
        sleep 0.1
    done
}

# A private portable copy: it neither reads nor writes a state file, so tools
# and colours start at their defaults whatever other runs left behind.
APP_DIR="$E2E_DIR/app"
mkdir -p "$APP_DIR/cache"
cp "$PELLIMO" "$APP_DIR/pellimo_portable" || e2e_fail "cannot copy the program"
ln -s "$(dirname "$PELLIMO")/config" "$APP_DIR/config"
ln -s "$(dirname "$PELLIMO")/plugins" "$APP_DIR/plugins"
PELLIMO="$APP_DIR/pellimo_portable"

e2e_start_xvfb
e2e_start_pellimo
e2e_wait_window
e2e_focus
e2e_move 600 8
wait_canvas_at
X=${CANVAS[0]} Y=${CANVAS[1]}
park
wait_canvas_at "$X" "$Y"
cp "$E2E_DIR/box.ppm" "$E2E_DIR/blank.ppm"

# A left drag along a row and then diagonally down; each sample jumps.
drag 1 $((X + 100)) $((Y + 100)) \
    $((X + 137)) $((Y + 100)) $((X + 211)) $((Y + 100)) $((X + 300)) $((Y + 100)) \
    $((X + 323)) $((Y + 117)) $((X + 380)) $((Y + 160))
park
wait_shot stroke1 expect $((X + 100)) $((Y + 100)) 201 1 $BLACK
shot_check connected "$E2E_DIR/stroke1.ppm" $((X + 300)) $((Y + 100)) $((X + 380)) $((Y + 160)) $BLACK ||
    e2e_fail "the diagonal part of the stroke has a gap"
# One pixel wide: the rows beside the straight part stay blank.
shot_check expect "$E2E_DIR/stroke1.ppm" $((X + 100)) $((Y + 99)) 201 1 $WHITE || e2e_fail "row above painted"
shot_check expect "$E2E_DIR/stroke1.ppm" $((X + 100)) $((Y + 101)) 190 1 $WHITE || e2e_fail "row below painted"

# X swaps the colours, so Colour 2 is black and a right drag paints it.
e2e_key x
drag 3 $((X + 100)) $((Y + 300)) $((X + 250)) $((Y + 300)) $((X + 500)) $((Y + 300))
park
wait_shot stroke2 expect $((X + 100)) $((Y + 300)) 401 1 $BLACK

# Each CTRL+Z takes one stroke back, to the exact pixels before it.
e2e_key ctrl+z
wait_shot undo1 same "$E2E_DIR/stroke1.ppm" "$X" "$Y" 800 600
e2e_key ctrl+z
wait_shot undo2 same "$E2E_DIR/blank.ppm" "$X" "$Y" 800 600
e2e_key x

# The wheel zooms at the pointer: at zoom 2 the canvas covers the whole view;
# one step back shows it as before.
e2e_move $((X + 400)) $((Y + 300))
e2e_click 4
deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
until box=($(canvas_box)) && [ "${box[2]}" -gt 800 ] && [ "${box[3]}" -gt 600 ]; do
    [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "wheel up did not zoom in: ${box[*]}"
    sleep 0.1
done
e2e_click 5
park
wait_canvas_at "$X" "$Y"

# A middle drag moves the canvas with the pointer and leaves the brush current,
# so the next left drag paints instead of panning.
drag 2 $((X + 400)) $((Y + 300)) $((X + 420)) $((Y + 310)) $((X + 440)) $((Y + 330))
park
wait_canvas_at $((X + 40)) $((Y + 30))
X=$((X + 40)) Y=$((Y + 30))
drag 1 $((X + 50)) $((Y + 50)) $((X + 120)) $((Y + 50))
park
wait_shot brush_again expect $((X + 50)) $((Y + 50)) 71 1 $BLACK
echo "PASS"
