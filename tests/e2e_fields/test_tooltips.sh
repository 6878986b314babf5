#!/bin/bash
# The one tooltip as help text and as live read-out, found on screen by
# comparing screenshots with and without it: help texts sit below the hovered
# node, slid along to stay inside the window, never over the node; read-outs
# follow the pointer 10 pixels away.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/fields_lib.sh"

start_portable
read -r CW CH <<<"$(xh size "$WIN")"
PARK_X=600 PARK_Y=8  # the empty middle of the top bar: no tooltip, no hover

# Screenshot $1 with the pointer parked.
baseline() {
    e2e_move $PARK_X $PARK_Y
    e2e_settle
    e2e_shot "$1"
}

# The box of what differs inside x0 y0 x1 y1 between screenshot $1 and a new one.
diff_now() {
    e2e_shot "$D/now.ppm"
    e2e_check diffbox "$1" "$D/now.ppm" "$2" "$3" "$4" "$5" || e2e_fail "cannot compare screenshots"
}
changed_twice() {
    local box
    box=$(diff_now "$@") || e2e_fail "cannot compare screenshots"
    [ "$box" != none ] && [ "$box" = "$LAST_BOX" ] && read -r TL TT TR TB <<<"$box" && return 0
    LAST_BOX=$box
    return 1
}

# Waits until the screen inside x0 y0 x1 y1 differs from baseline $1 the same
# way in two screenshots in a row; sets TL TT TR TB, the box of the change.
tooltip_box() {
    LAST_BOX=""
    e2e_poll 3000 "no tooltip appeared in $2 $3 $4 $5" changed_twice "$@"
}

expect_box() {  # left top right bottom ("-" = any), what
    local want=("$1" "$2" "$3" "$4") got=("$TL" "$TT" "$TR" "$TB") k
    for k in 0 1 2 3; do
        [ "${want[k]}" = - ] || [ "${want[k]}" = "${got[k]}" ] ||
            e2e_fail "$5: tooltip at ${got[*]}, expected ${want[*]}"
    done
}

e2e_node_rect CANVAS
CX=$NX CY=$NY CANVAS_W=$NW CANVAS_H=$NH

# A tool button's help text starts below the button, at its left edge; the
# change is looked for below the button, whose own look changes on hover.
baseline "$D/base.ppm"
e2e_node_rect TOOL_BRUSH
BRUSH_X=$NX BRUSH_BOTTOM=$((NY + NH))
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
tooltip_box "$D/base.ppm" 0 "$BRUSH_BOTTOM" "$CW" $((CY + CANVAS_H))
expect_box "$BRUSH_X" $((BRUSH_BOTTOM + 5)) - - "brush button"
cp "$D/now.ppm" "$D/brush.ppm"
# Moving over the same button again leaves the tooltip as it was.
e2e_move $((NX + 3)) $((NY + 3))
e2e_settle
[ "$(diff_now "$D/brush.ppm" 0 "$BRUSH_BOTTOM" "$CW" $((CY + CANVAS_H)))" = none ] ||
    e2e_fail "the tooltip changed while the pointer stayed on the button"
# A field has no tooltip: it goes.
e2e_node_rect INPUT_HUE
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
e2e_settle
[ "$(diff_now "$D/base.ppm" "$CX" "$CY" $((CX + 300)) $((CY + 60)))" = none ] ||
    e2e_fail "the tooltip stayed over a node without one"

# The button at the window's top-right corner: below it, pulled left inside
# the window.
baseline "$D/base.ppm"
e2e_node_rect WINDOW_ALWAYS_ON_TOP
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
tooltip_box "$D/base.ppm" 0 "$CY" "$CW" $((CY + CANVAS_H))
expect_box - $((NY + NH + 5)) $((CW - 1)) - "always-on-top button"

# The swatch help starts below the swatch list, pulled left to stay inside
# the window: its left part lies over the canvas area.
baseline "$D/base.ppm"
e2e_node_rect SWATCH_LIST
SWATCH_Y=$NY SWATCH_BOTTOM=$((NY + NH))
e2e_move $((NX + 30)) $((NY + 30))
tooltip_box "$D/base.ppm" "$CX" "$SWATCH_Y" "$NX" "$CH"
expect_box - $((SWATCH_BOTTOM + 5)) - - "swatch help"
[ -z "${E2E_SHOTS:-}" ] || cp "$D/now.ppm" "$E2E_SHOTS/swatch.ppm"

# The colour picker's read-out: 10 pixels right of and below the pointer,
# at least 32 pixels tall; over the checkerboard where the pixel is
# transparent (outside the canvas picture every pixel counts as 0).
e2e_key k
pick_at() {  # pointer x y
    baseline "$D/base.ppm"
    e2e_move "$1" "$2"
    tooltip_box "$D/base.ppm" $(($1 + 1)) $(($2 + 1)) "$CW" $((CY + CANVAS_H))
    expect_box $(($1 + 10)) $(($2 + 10)) - - "picker read-out at $1 $2"
    [ $((TB - TT + 1)) -ge 32 ] || e2e_fail "the read-out is $((TB - TT + 1)) pixels tall"
}
# The picture lies centred in the canvas area; left of it is no picture.
PICTURE_X=$((CX + (CANVAS_W - 800) / 2)) PICTURE_Y=$((CY + (CANVAS_H - 600) / 2))
pick_at $((PICTURE_X + 100)) $((PICTURE_Y + 100))
# The square (past the padding, inside its two outlines) shows the white pixel.
e2e_expect_pixel $((TL + 6 + 8)) $((TT + 4 + 8)) 0xffffffff
pick_at $((CX + 20)) $((PICTURE_Y + 100))
a=$(xh pixel "$WIN" $((TL + 6 + 4)) $((TT + 4 + 4))) b=$(xh pixel "$WIN" $((TL + 6 + 12)) $((TT + 4 + 4)))
[ "$a" != "$b" ] || e2e_fail "no checkerboard under a transparent pixel: $a and $b"
[ -z "${E2E_SHOTS:-}" ] || cp "$D/now.ppm" "$E2E_SHOTS/picker.ppm"
pick_at $((CX + 60)) $((PICTURE_Y + 140))
# Near the window's bottom edge it is pushed up to end on it.
baseline "$D/base.ppm"
e2e_move $((CX + CANVAS_W - 5)) $((CY + CANVAS_H - 5))
tooltip_box "$D/base.ppm" $((CX + CANVAS_W - 4)) $((CY + CANVAS_H - 200)) "$CW" "$CH"
expect_box - - - $((CH - 1)) "picker read-out at the bottom"
[ "$TT" -lt $((CY + CANVAS_H - 5)) ] || e2e_fail "the read-out was not pushed up: top at $TT"

# The rectangle selection's read-out follows the drag.
corner_at() {  # x y
    local inside outside
    inside=$(xh pixel "$WIN" "$1" "$2") outside=$(xh pixel "$WIN" $(($1 - 1)) $(($2 - 1)))
    [ "$inside" = "$(xh pixel "$WIN" $(($1 + 1)) $(($2 + 1)))" ] && [ "$inside" != "$outside" ]
}
readout_corner() {  # pointer x y, what
    e2e_poll 3000 "no read-out corner at $(($1 + 10)) $(($2 + 10)) ($3)" corner_at $(($1 + 10)) $(($2 + 10))
}
e2e_key s
e2e_move $((PICTURE_X + 100)) $((PICTURE_Y + 100))
xdotool mousedown 1 || e2e_fail "mousedown"
e2e_move $((PICTURE_X + 150)) $((PICTURE_Y + 150))
e2e_move $((PICTURE_X + 200)) $((PICTURE_Y + 180))
readout_corner $((PICTURE_X + 200)) $((PICTURE_Y + 180)) "rectangle drag"
e2e_shot "$D/rect.ppm"
xdotool mouseup 1 || e2e_fail "mouseup"

# The right handle, 7 pixels right of the picture's middle row, dragged 20
# pixels outwards: the resize read-out follows.
e2e_key b
e2e_settle
e2e_move $((PICTURE_X + 806)) $((PICTURE_Y + 300))
xdotool mousedown 1 || e2e_fail "mousedown"
e2e_move $((PICTURE_X + 816)) $((PICTURE_Y + 300))
e2e_move $((PICTURE_X + 826)) $((PICTURE_Y + 300))
readout_corner $((PICTURE_X + 826)) $((PICTURE_Y + 300)) "handle drag"
e2e_shot "$D/handle.ppm"
xdotool mouseup 1 || e2e_fail "mouseup"
e2e_quit 10000
echo "PASS"
