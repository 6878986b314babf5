#!/bin/bash
# Resizing a photo to 200 % and then to 50 % through the pop-up's percent
# field gives back a picture close to the first (root mean square below
# 0.02), saved over the file each time; a size out of range is refused with
# a message and changes nothing.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

e2e_use_portable_copy
e2e_start_xvfb
PICS="$E2E_DIR/pictures"
mkdir -p "$PICS"
e2e_check photo "$PICS/photo.png" 160 120
cp "$PICS/photo.png" "$E2E_DIR/original.png"
PELLIMO_DEBUG=events,layout e2e_start_in "$PICS" photo.png
e2e_wait_window
e2e_focus
e2e_move 600 8

saved_size() { [ "$(e2e_check png "$PICS/photo.png" 0 0 | cut -d' ' -f1,2)" = "$1" ] || { E2E_WHY="not $1"; return 1; }; }

# $1 into the percent field, Enter, then a save over the file of size $2.
resize_percent() {
    e2e_key ctrl+shift+e
    e2e_wait_node INPUT_RESIZE_PERCENT
    e2e_click_node INPUT_RESIZE_PERCENT
    xdotool type "$1"
    e2e_key Return
    e2e_wait_node_gone RESIZE_POPUP
    e2e_key ctrl+s
    e2e_poll 5000 "the saved picture" saved_size "$2"
}

resize_percent 200 "320 240"
resize_percent 50 "160 120"
e2e_check rmse "$E2E_DIR/original.png" "$PICS/photo.png" 0.02 || e2e_fail "the picture came back too different"

# Bad sizes: a message, the pop-up stays, and the picture keeps its size.
for bad in 0 abc 70000; do
    before=$(e2e_output_lines)
    e2e_key ctrl+shift+e
    e2e_wait_node INPUT_RESIZE_WIDTH
    xdotool type "$bad"
    e2e_key Return
    e2e_wait_output "a side must be 1 to 65535" 3000 "$before"
    e2e_key Escape
    e2e_wait_node_gone RESIZE_POPUP
done
e2e_key ctrl+s
e2e_settle
saved_size "160 120" || e2e_fail "a refused size changed the picture"
echo "PASS"
