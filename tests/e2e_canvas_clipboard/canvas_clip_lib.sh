# Sourced by the canvas clipboard tests after tests/e2e/lib.sh: the program
# started from a private portable copy with its blank canvas found on screen,
# pixel waits, and xclip as a foreign clipboard owner.
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
command -v python3 >/dev/null || e2e_skip "python3 is not installed"
PICTURES="$(dirname "${BASH_SOURCE[0]}")/pictures.py"
D=$E2E_DIR
WHITE=0xffffffff

pictures() { python3 "$PICTURES" "$@"; }

# A portable copy reads and writes no state file, so every run starts with
# the default tools, colours and a blank 800 x 600 canvas.
start_portable() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_pellimo
    e2e_wait_window
    e2e_focus
}

# Waits until the blank canvas shows whole at zoom 1; sets X and Y, its
# window position. The pointer rests outside it meanwhile.
find_canvas() {
    e2e_move 600 8
    local deadline=$(($(e2e_now_ms) + 5000 * E2E_TIME_SCALE)) box
    while :; do
        xh screenshot "$WIN" "$D/box.ppm" || e2e_fail "cannot take a screenshot"
        box=($(pictures box "$D/box.ppm"))
        if [ "${box[2]}" = 800 ] && [ "${box[3]}" = 600 ]; then
            X=${box[0]} Y=${box[1]}
            return 0
        fi
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "no blank 800 x 600 canvas on screen: ${box[*]}"
        sleep 0.1
    done
}

# The pointer away from every picture, so its preview square covers none.
park() { e2e_move $((X + 700)) $((Y + 500)); }

drag() {
    local button=$1
    e2e_move "$2" "$3"
    xdotool mousedown "$button" || e2e_fail "mousedown $button"
    e2e_move $((($2 + $4) / 2)) $((($3 + $5) / 2))
    e2e_move "$4" "$5"
    xdotool mouseup "$button" || e2e_fail "mouseup $button"
}

xclip_get() {
    timeout $((30 * E2E_TIME_SCALE)) xclip -selection clipboard -t "$1" -o >"$2" 2>/dev/null ||
        e2e_fail "xclip could not read $1"
}

# Closes the window as a window manager would; the program must end cleanly.
close_and_expect_clean_exit() {
    xh close "$WIN"
    e2e_wait_exit 10000
    [ "$EXIT_CODE" = 0 ] || { cat "$E2E_DIR/pellimo.err" >&2; e2e_fail "exit code $EXIT_CODE"; }
}
