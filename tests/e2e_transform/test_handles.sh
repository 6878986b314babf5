#!/bin/bash
# A pasted 40 x 20 picture, moved to canvas (100, 100): Shift on the rotation
# handle turns it by exactly 90 degrees, its corner handle scales it to 200 %;
# Enter, or a click outside, anchors it, and one Ctrl+Z takes each away again.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e_canvas_clipboard/canvas_clip_lib.sh"

start_portable
e2e_check make "$D/pic.png" 40 20 0000ffff 6 4 ff0000ff
e2e_xclip_own image/png "$D/pic.png"

paste_at_100() {
    e2e_key ctrl+v
    e2e_wait_pixel $((X + 6)) $((Y + 4)) 0xffff0000 "the pasted dot"
    e2e_drag 1 $((X + 20)) $((Y + 10)) $((X + 70)) $((Y + 60)) $((X + 120)) $((Y + 110))
    e2e_wait_pixel $((X + 106)) $((Y + 104)) 0xffff0000 "the moved dot"
}

# Waits until each canvas point "x y" after the first argument is white.
white_at() {
    local what=$1 p px py
    shift
    for p in "$@"; do
        read -r px py <<<"$p"
        e2e_wait_pixel $((X + px)) $((Y + py)) 0xff$WHITE "beside the $what picture at $p"
    done
}

# The rotation handle sits 28 pixels above the middle of the top edge; a
# quarter circle around the centre (120, 110) to its right turns it clockwise,
# and ending 3 pixels low (94.5 degrees) Shift snaps it back to 90.
paste_at_100
e2e_keydown shift
e2e_drag 1 $((X + 120)) $((Y + 72)) $((X + 145)) $((Y + 80)) $((X + 158)) $((Y + 113))
e2e_keyup shift
e2e_shot "$D/turned_handles.ppm"
e2e_key Return
# Pixel (x, y) of the picture is now at (19 - y, x) of the 20 x 40 box at
# (110, 90): the dot at (6, 4) at (125, 96).
e2e_wait_pixel $((X + 125)) $((Y + 96)) 0xffff0000 "the dot turned with the picture"
e2e_wait_shot turned_left expect $((X + 110)) $((Y + 90)) 15 40 $BLUE
e2e_wait_shot turned_right expect $((X + 126)) $((Y + 90)) 4 40 $BLUE
white_at turned "109 110" "130 110" "120 89" "120 130"
e2e_key ctrl+z
e2e_wait_shot turned_undone expect $((X + 100)) $((Y + 85)) 60 50 $WHITE

# The bottom-right handle, 4 pixels out from the corner (140, 120): Esc in
# the middle of a drag gives back the 40 x 20 picture, a drag by (40, 20)
# makes it 80 x 40 from (100, 100).
paste_at_100
e2e_move $((X + 144)) $((Y + 124))
xdotool mousedown 1 || e2e_fail "mousedown 1"
e2e_move $((X + 204)) $((Y + 204))
e2e_wait_pixel $((X + 190)) $((Y + 190)) 0xff0000ff "the picture scaled while dragging"
e2e_key Escape
e2e_wait_pixel $((X + 190)) $((Y + 190)) 0xff$WHITE "the drag taken back"
mark=$(e2e_output_lines)
xdotool mouseup 1 || e2e_fail "mouseup 1"
e2e_wait_output "^event button 1 260 " 3000 "$mark"
# Inside the outline, which the floating picture still has.
e2e_wait_shot kept expect $((X + 101)) $((Y + 108)) 38 11 $BLUE
e2e_wait_pixel $((X + 140)) $((Y + 110)) 0xff$WHITE "right of the picture after Esc"
e2e_drag 1 $((X + 144)) $((Y + 124)) $((X + 164)) $((Y + 134)) $((X + 184)) $((Y + 144))
e2e_shot "$D/scaled_handles.ppm"
# A click away from it anchors it too.
e2e_click_at $((X + 400)) $((Y + 400))
# The dot, now blurred over (112, 108), stays out of the plain blue.
e2e_wait_shot scaled expect $((X + 100)) $((Y + 114)) 80 26 $BLUE
e2e_wait_shot scaled_top expect $((X + 118)) $((Y + 100)) 62 14 $BLUE
white_at scaled "99 120" "180 120" "140 99" "140 140"
e2e_key ctrl+z
e2e_wait_shot scaled_undone expect $((X + 90)) $((Y + 90)) 100 60 $WHITE
e2e_stop "$OWNER"
e2e_quit 10000
echo "PASS"
