# Sourced by the editing tests after tests/e2e/lib.sh: the program started
# with its layout traced, modifier drags and the swatches.
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"

# Starts a private portable copy with its layout traced, focused, and finds
# the blank canvas at zoom 1; sets X and Y, its window position.
start_editing() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_focused env PELLIMO_DEBUG=events,layout
    e2e_find_canvas
}

# Keys with a modifier held through a drag: mod_drag MODIFIER BUTTON x y x y ...
mod_drag() {
    local modifier=$1
    shift
    e2e_keydown "$modifier"
    e2e_drag "$@"
    e2e_keyup "$modifier"
}

# Clicks the swatch in column $1, row $2 with button $3 (1 takes it into
# Colour 1, 3 into Colour 2), and holds CTRL with $4 = ctrl.
click_swatch() {
    e2e_node_rect SWATCH_LIST
    [ -z "${4:-}" ] || e2e_keydown ctrl
    e2e_click_at $((NX + 18 * $1 + 9)) $((NY + 18 * $2 + 9)) "$3"
    [ -z "${4:-}" ] || e2e_keyup ctrl
}
