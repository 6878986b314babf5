# Sourced by the painting tests after tests/e2e/lib.sh: screenshot checks
# (canvas_shot.py), pointer drags and waiting for the canvas to settle.
command -v python3 >/dev/null || e2e_skip "python3 reads the screenshots"
PAINT_DIR="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
SHOT_TOOL="$PAINT_DIR/canvas_shot.py"
BLACK=000000
WHITE=ffffff
RED=ff0000
# The two squares of the transparency checkerboard.
CHECKER=(dddddd eeeeee)

shot_check() { python3 "$SHOT_TOOL" "$@"; }

# Takes screenshots named $1 until the check "$2 <file> ${@:3}" holds.
wait_shot() {
    local name=$1 check=$2 file="$E2E_DIR/$1.ppm"
    shift 2
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    while :; do
        xh screenshot "$WIN" "$file" || e2e_fail "cannot take screenshot $name"
        if shot_check "$check" "$file" "$@" 2>"$E2E_DIR/why"; then
            # PAINT_SHOTS names a folder that keeps the screenshots for a look.
            [ -z "${PAINT_SHOTS:-}" ] || cp "$file" "$PAINT_SHOTS/"
            return 0
        fi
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

# x y w h of the widest area of colour $1 (default white).
canvas_box() {
    xh screenshot "$WIN" "$E2E_DIR/box.ppm" || e2e_fail "cannot take a screenshot"
    shot_check box "$E2E_DIR/box.ppm" "$@"
}

# Keeps the last canvas_box screenshot as $E2E_DIR/$1.ppm.
keep_shot() {
    cp "$E2E_DIR/box.ppm" "$E2E_DIR/$1.ppm"
    [ -z "${PAINT_SHOTS:-}" ] || cp "$E2E_DIR/$1.ppm" "$PAINT_SHOTS/"
}

# Waits until the canvas box of colour $3 (default white) is $1 wide and $2
# high, at $4 $5 when given; sets CANVAS.
wait_box() {
    local want_w=$1 want_h=$2 colour=${3:-$WHITE} want_x=${4:-} want_y=${5:-}
    local deadline=$(($(e2e_now_ms) + 5000 * E2E_TIME_SCALE)) box
    while :; do
        box=($(canvas_box "$colour" 2>/dev/null))
        if [ "${box[2]:-}" = "$want_w" ] && [ "${box[3]:-}" = "$want_h" ] &&
            { [ -z "$want_x" ] || [ "${box[0]} ${box[1]}" = "$want_x $want_y" ]; }; then
            CANVAS=("${box[@]}")
            return 0
        fi
        [ "$(e2e_now_ms)" -lt "$deadline" ] ||
            e2e_fail "$colour area not at '$want_x $want_y $want_w $want_h' but '${box[*]:-}'"
        sleep 0.1
    done
}

# Waits until the blank canvas shows whole at zoom 1, at $1 $2 when given; sets CANVAS.
wait_canvas_at() { wait_box 800 600 "$WHITE" "$@"; }

# Starts the program on a running server, focused, the pointer on the top bar.
start_focused() {
    e2e_start_pellimo
    e2e_wait_window
    e2e_focus
    e2e_move 600 8
}
