# Starts the program on a white 256 x 128 picture with the layout trace on;
# sets X Y, the picture's window position.
shapes_start() {
    e2e_use_portable_copy
    e2e_start_xvfb
    local pictures="$E2E_DIR/pictures"
    mkdir -p "$pictures"
    e2e_check make "$pictures/white.png" 256 128 FFFFFFFF
    PELLIMO_DEBUG=events,layout e2e_start_in "$pictures" white.png
    e2e_wait_window
    e2e_focus
    e2e_move 600 8
    e2e_wait_box 256 128 "$WHITE"
    X=${CANVAS[0]} Y=${CANVAS[1]}
}

# Presses button $1 at x y and moves to the further points, holding it.
shapes_hold() {
    local b=$1
    e2e_move "$2" "$3"
    xdotool mousedown "$b" || e2e_fail "mousedown $b"
    shift 3
    while [ $# -ge 2 ]; do
        e2e_move "$1" "$2"
        shift 2
    done
}
