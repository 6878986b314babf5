#!/bin/bash
# CTRL+C of a rectangle selection offers image/png and image/bmp to other
# programs, made from the pixels as they were at the copy, and pastes back
# into Pellimo itself; a PNG that another program owns pastes with CTRL+V at
# the top-left of the visible canvas, and a copy of it while it floats gives
# that picture back.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/canvas_clip_lib.sh"

start_portable
# A black line from canvas pixel (10, 10) to (30, 10), then a selection
# around it from (5, 5): the line is at (5, 5) to (25, 5) of the copy.
e2e_drag 1 $((X + 10)) $((Y + 10)) $((X + 20)) $((Y + 10)) $((X + 30)) $((Y + 10))
e2e_key s
e2e_drag 1 $((X + 5)) $((Y + 5)) $((X + 22)) $((Y + 12)) $((X + 40)) $((Y + 20))
e2e_park
e2e_key ctrl+c

e2e_poll 3000 "no image/png on the clipboard" e2e_clip_offers image/png
e2e_clip_offers image/bmp || e2e_fail "no image/bmp on the clipboard"

# DELETE clears the selected pixels: what the clipboard gives out stays the copy.
# ESC then takes the selection's tint away.
e2e_key Delete
e2e_key Escape
e2e_wait_pixel $((X + 15)) $((Y + 10)) 0xff$WHITE "the line deleted"

check_copy() {  # reader file x y expected
    local got
    got=$(e2e_check "$1" "$2" "$3" "$4") || e2e_fail "cannot read $2"
    read -r w h colour <<<"$got"
    [ "$w" -ge 35 ] && [ "$h" -ge 15 ] || e2e_fail "$2 is $w x $h"
    [ "$colour" = "$5" ] || e2e_fail "$2 pixel $3,$4 is $colour, expected $5"
}
e2e_xclip_get image/png "$D/copy.png"
for x in 5 15 25; do check_copy png "$D/copy.png" $x 5 000000ff; done
check_copy png "$D/copy.png" 4 5 ffffffff
check_copy png "$D/copy.png" 26 5 ffffffff
check_copy png "$D/copy.png" 15 4 ffffffff
e2e_xclip_get image/bmp "$D/copy.bmp"
check_copy bmp "$D/copy.bmp" 5 5 000000ff
check_copy bmp "$D/copy.bmp" 4 5 ffffffff

# Pellimo's own offer pastes the copy back, at the top-left of the canvas,
# where the canvas itself was never black.
e2e_key ctrl+v
e2e_wait_pixel $((X + 5)) $((Y + 5)) 0xff000000 "the line pasted back"
e2e_wait_pixel $((X + 25)) $((Y + 5)) 0xff000000 "the end of the line pasted back"
e2e_wait_pixel $((X + 26)) $((Y + 5)) 0xff$WHITE "after the line pasted back"

# Another program's PNG: one colour with a red dot at (4, 3).
e2e_check make "$D/pic.png" 8 6 3366ccff 4 3 ff0000ff
e2e_xclip_own image/png "$D/pic.png"
e2e_key ctrl+v
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xffff0000 "the pasted dot"
e2e_wait_pixel $((X + 2)) $((Y + 2)) 0xff3366cc "the pasted picture"
e2e_wait_pixel $((X + 10)) $((Y + 2)) 0xff$WHITE "beside the pasted picture"

# CTRL+C of the floating picture copies the picture, not the canvas beneath it.
# Pellimo, unlike xclip, offers image/bmp too: that says the copy took over.
e2e_key ctrl+c
e2e_poll 3000 "the copy of the floating picture did not take the clipboard" e2e_clip_offers image/bmp
e2e_xclip_get image/png "$D/floating.png"
got=$(e2e_check png "$D/floating.png" 4 3) || e2e_fail "cannot read the copy of the floating picture"
[ "$got" = "8 6 ff0000ff" ] || e2e_fail "the copy of the floating picture reads '$got' at 4,3"
got=$(e2e_check png "$D/floating.png" 2 2)
[ "$got" = "8 6 3366ccff" ] || e2e_fail "the copy of the floating picture reads '$got' at 2,2"
e2e_stop "$OWNER"
e2e_quit 10000
echo "PASS"
