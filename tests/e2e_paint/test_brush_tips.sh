#!/bin/bash
# The brush's round tips and free size in the real program: a size typed
# into the field, ] and [ and the wheel over the field a step up and down; the hard tip stamps a disc,
# the soft one fades from black at its middle to white at its rim; the
# pointer shows the tip's circle at its size at zoom 1 and 2. Then paint at
# alpha 128 on the opaque canvas shows over the transparency checkerboard.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused env PELLIMO_DEBUG=events,layout
e2e_find_canvas
e2e_park
e2e_wait_canvas_at "$X" "$Y"

type_into() {
    e2e_type_into "$1" "$2"
    e2e_settle
}

# A hard disc of 41 px: its middle row reaches 20 px either side, its
# bounding square's corners stay white.
e2e_click_node BUTTON_BRUSH_SHAPE 2
type_into INPUT_BRUSH_SIZE 41
e2e_click_at $((X + 100)) $((Y + 100))
e2e_park
e2e_wait_shot hard expect $((X + 80)) $((Y + 100)) 41 1 $BLACK
e2e_check expect "$E2E_DIR/hard.ppm" $((X + 79)) $((Y + 100)) 1 1 $WHITE || e2e_fail "the disc is wider than 41"
e2e_check expect "$E2E_DIR/hard.ppm" $((X + 80)) $((Y + 80)) 5 5 $WHITE || e2e_fail "the disc has square corners"
e2e_check expect "$E2E_DIR/hard.ppm" $((X + 100)) $((Y + 80)) 1 41 $BLACK || e2e_fail "the disc is not 41 high"

# ] makes it 46 (a tenth, rounded up), [ takes it back to 41.
e2e_move $((X + 200)) $((Y + 100))
e2e_key bracketright
e2e_click_at $((X + 200)) $((Y + 100))
e2e_park
e2e_wait_shot larger expect $((X + 177)) $((Y + 100)) 46 1 $BLACK
e2e_check expect "$E2E_DIR/larger.ppm" $((X + 176)) $((Y + 100)) 1 1 $WHITE || e2e_fail "] made it larger than 46"
e2e_key bracketleft
e2e_click_at $((X + 300)) $((Y + 100))
e2e_park
e2e_wait_shot smaller expect $((X + 280)) $((Y + 100)) 41 1 $BLACK
e2e_check expect "$E2E_DIR/smaller.ppm" $((X + 279)) $((Y + 100)) 1 1 $WHITE || e2e_fail "[ left it larger than 41"
# The wheel over the size field steps it as the keys do.
e2e_node_rect INPUT_BRUSH_SIZE
mark=$(e2e_output_lines)
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
xdotool click 4
e2e_wait_output "^event wheel" 3000 "$mark"
e2e_click_at $((X + 400)) $((Y + 100))
e2e_park
e2e_wait_shot wheeled expect $((X + 377)) $((Y + 100)) 46 1 $BLACK
e2e_check expect "$E2E_DIR/wheeled.ppm" $((X + 376)) $((Y + 100)) 1 1 $WHITE || e2e_fail "the wheel made it larger than 46"
type_into INPUT_BRUSH_SIZE 41

# The circle under the pointer: 20 px from it at zoom 1, about 40 at zoom 2.
outline_at() {  # pointer x y, radius in window pixels
    e2e_move "$1" "$2"
    e2e_settle
    e2e_shot "$E2E_DIR/outline.ppm"
    local left right
    # Within 2 px: at zoom 2 the pointer sits on either half of its pixel.
    left=$(e2e_check count "$E2E_DIR/outline.ppm" $(($1 - $3 - 2)) "$2" 5 1 $WHITE)
    right=$(e2e_check count "$E2E_DIR/outline.ppm" $(($1 + $3 - 2)) "$2" 5 1 $WHITE)
    [ "$left" -ge 1 ] && [ "$right" -ge 1 ] || { E2E_WHY="no circle $3 px beside $1,$2"; return 1; }
    [ "$(e2e_check count "$E2E_DIR/outline.ppm" $(($1 - $3 + 3)) "$2" $((2 * $3 - 5)) 1 $WHITE)" = 0 ] ||
        { E2E_WHY="the circle is smaller than $3 px"; return 1; }
}
e2e_poll 3000 "the round outline at zoom 1" outline_at $((X + 500)) $((Y + 400)) 20
e2e_key Escape
mark=$(e2e_output_lines)
xdotool click 4
e2e_wait_output "^event wheel" 3000 "$mark"
e2e_park
e2e_settle
e2e_poll 3000 "the round outline at zoom 2" outline_at $((X + 500)) $((Y + 400)) 40
mark=$(e2e_output_lines)
e2e_move $((X + 500)) $((Y + 400))
xdotool click 5
e2e_wait_output "^event wheel" 3000 "$mark"
e2e_park
e2e_wait_canvas_at "$X" "$Y" 2>/dev/null || true

# The soft tip: black in the middle, grey on the way out, white at the rim.
e2e_click_node BUTTON_BRUSH_SHAPE 3
e2e_drag 1 $((X + 100)) $((Y + 250)) $((X + 300)) $((Y + 250))
e2e_park
e2e_wait_shot soft expect $((X + 150)) $((Y + 248)) 100 5 $BLACK
GREY=$(e2e_check colours "$E2E_DIR/soft.ppm" $((X + 200)) $((Y + 264)) 1 1)
[ "$GREY" != $BLACK ] && [ "$GREY" != $WHITE ] || e2e_fail "the soft edge is $GREY"
e2e_check expect "$E2E_DIR/soft.ppm" $((X + 150)) $((Y + 271)) 100 1 $WHITE || e2e_fail "the soft tip is larger than 41"
# It fades: darker toward the stroke's middle line.
shade() { local c; c=$(e2e_check colours "$E2E_DIR/soft.ppm" $((X + 200)) "$1" 1 1); echo $((16#${c:0:2})); }
[ "$(shade $((Y + 258)))" -lt "$(shade $((Y + 262)))" ] && [ "$(shade $((Y + 262)))" -lt "$(shade $((Y + 266)))" ] ||
    e2e_fail "the soft edge does not fade"

# Alpha 128 on the opaque canvas: the stroke shows the checkerboard through.
e2e_click_node BUTTON_BRUSH_SHAPE 1
type_into INPUT_ALPHA 128
e2e_drag 1 $((X + 100)) $((Y + 450)) $((X + 400)) $((Y + 450))
e2e_park
translucent() {
    e2e_shot "$E2E_DIR/translucent.ppm"
    local seen
    seen=$(e2e_check colours "$E2E_DIR/translucent.ppm" $((X + 120)) $((Y + 432)) 260 36)
    [ "$(wc -w <<<"$seen")" = 2 ] && ! grep -qw $BLACK <<<"$seen" || { E2E_WHY="the stroke shows $seen"; return 1; }
}
e2e_poll 3000 "the translucent stroke does not show the checkerboard" translucent
e2e_quit 10000
echo "PASS"
