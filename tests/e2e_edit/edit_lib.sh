# Sourced by the editing tests after tests/e2e/lib.sh: the screenshot helpers
# of the painting tests, plus the window positions of interface nodes as the
# layout trace reports them.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e_paint/paint_lib.sh"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
BLUE=0000ff

# Starts a private portable copy with its layout traced, focused, and finds
# the blank canvas at zoom 1; sets X and Y, its window position.
start_editing() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_pellimo env PELLIMO_DEBUG=events,layout
    e2e_wait_window
    e2e_focus
    e2e_move 600 8
    wait_canvas_at
    X=${CANVAS[0]} Y=${CANVAS[1]}
}

# The window rectangle of the element $1 (its $2-th node, default the first)
# from the newest layout; sets NX NY NW NH.
node_rect() {
    local start line
    start=$(grep -n '^layout 0 ' "$OUT" | tail -n 1 | cut -d: -f1)
    [ -n "$start" ] || e2e_fail "no layout in the output"
    line=$(tail -n +"$start" "$OUT" | grep -E "^layout [0-9]+ $1 " | sed -n "${2:-1}p")
    [ -n "$line" ] || e2e_fail "no layout line for $1"
    read -r _ _ _ _ NX NY NW NH <<<"$line"
}

# Clicks the middle of element $1 with button $2 (default left).
click_node() {
    node_rect "$1"
    e2e_move $((NX + NW / 2)) $((NY + NH / 2))
    e2e_click "${2:-1}"
}

# Waits until the window pixel $1 $2 has the colour RRGGBB $3; $4 says what it shows.
wait_rgb() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE)) got
    while :; do
        got=$(xh pixel "$WIN" "$1" "$2") || e2e_fail "cannot read pixel $1,$2"
        [ "${got#0xff}" = "$3" ] && return 0
        if [ "$(e2e_now_ms)" -ge "$deadline" ]; then
            [ -z "${PAINT_SHOTS:-}" ] || xh screenshot "$WIN" "$PAINT_SHOTS/failed.ppm"
            e2e_fail "${4:-pixel} at $1,$2 is $got, expected $3"
        fi
        sleep 0.05
    done
}

# Keys with a modifier held through a drag: mod_drag MODIFIER BUTTON x y x y ...
mod_drag() {
    local modifier=$1
    shift
    e2e_keydown "$modifier"
    drag "$@"
    e2e_keyup "$modifier"
}

# Clicks the swatch in column $1, row $2 with button $3 (1 takes it into
# Colour 1, 3 into Colour 2), and holds CTRL with $4 = ctrl.
click_swatch() {
    node_rect SWATCH_LIST
    e2e_move $((NX + 18 * $1 + 9)) $((NY + 18 * $2 + 9))
    [ -z "${4:-}" ] || e2e_keydown ctrl
    e2e_click "$3"
    [ -z "${4:-}" ] || e2e_keyup ctrl
    # Clicks closer together would make a double click.
    sleep 0.5
}
