#!/bin/bash
# Moving the view: the wheel and CTRL+wheel zoom about the canvas pixel under
# the pointer, SHIFT+wheel and the horizontal wheel pan sideways by 15% of the
# view, the zoom buttons under the canvas step the zoom, reset it to 1:1 and
# keep the zoom read-out beside them in step, and CTRL+0 fits the picture.
# Every check reads a screenshot.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas

# A vertical line at canvas x 200; with the pointer on it, away from the view
# centre, wheel up doubles the zoom and the line stays under the pointer, two
# screen pixels wide (the origin's rounding may shift it one row).
e2e_drag 1 $((X + 200)) $((Y + 100)) $((X + 200)) $((Y + 200))
e2e_move $((X + 200)) $((Y + 150))
e2e_click 4
e2e_park
e2e_wait_shot at_pointer expect $((X + 200)) $((Y + 60)) 2 180 $BLACK
for column in $((X + 199)) $((X + 202)); do
    e2e_check expect "$E2E_DIR/at_pointer.ppm" "$column" $((Y + 60)) 1 180 $WHITE ||
        e2e_fail "the line is not 2 pixels wide at zoom 2"
done
e2e_move $((X + 200)) $((Y + 150))
e2e_click 5
e2e_wait_canvas_at "$X" "$Y"

# The zoom read-out ("100%") sits left of the three buttons.
READOUT=(909 699 110 16)
BUTTON_1_1=(1033 708) BUTTON_MINUS=(1052 708) BUTTON_PLUS=(1071 708)
e2e_park
e2e_wait_canvas_at "$X" "$Y"
e2e_keep_shot zoom1

# Minus halves the canvas around the view centre.
e2e_click_at "${BUTTON_MINUS[@]}"
e2e_wait_box 400 300 $WHITE $((X + 200)) $((Y + 150))
e2e_check same "$E2E_DIR/box.ppm" "$E2E_DIR/zoom1.ppm" "${READOUT[@]}" 2>/dev/null &&
    e2e_fail "the zoom read-out still shows zoom 1 at zoom 1/2"
e2e_keep_shot zoom_half

# Plus brings zoom 1 back, read-out included.
e2e_click_at "${BUTTON_PLUS[@]}"
e2e_wait_canvas_at "$X" "$Y"
e2e_check same "$E2E_DIR/box.ppm" "$E2E_DIR/zoom1.ppm" "${READOUT[@]}" || e2e_fail "read-out at zoom 1 changed"

# At zoom 2 the canvas is wider than the view; 1:1 returns to zoom 1 in place.
zoomed_in() { box=($(e2e_canvas_box)) && [ "${box[2]}" = 1028 ] || { E2E_WHY="${box[*]}"; return 1; }; }
e2e_click_at "${BUTTON_PLUS[@]}"
e2e_poll 3000 "plus did not zoom in" zoomed_in
for other in zoom1 zoom_half; do
    e2e_check same "$E2E_DIR/box.ppm" "$E2E_DIR/$other.ppm" "${READOUT[@]}" 2>/dev/null &&
        e2e_fail "the zoom read-out at zoom 2 is the one of $other"
done
e2e_keep_shot zoom2
e2e_click_at "${BUTTON_1_1[@]}"
e2e_wait_canvas_at "$X" "$Y"
e2e_check same "$E2E_DIR/box.ppm" "$E2E_DIR/zoom1.ppm" "${READOUT[@]}" || e2e_fail "read-out after 1:1 differs"

# The canvas view of the 1280 x 720 window is 1028 x 663 pixels: a wheel step
# pans 154 pixels sideways or 99 up or down, give or take the rounding of the
# view origin.
near() { [ "$1" -ge $(($2 - 1)) ] && [ "$1" -le $(($2 + 1)) ]; }
panned_by() {  # the sideways move of the edge that stays in view, and the top edge's move
    box=($(e2e_canvas_box)) && top=$((box[1] - Y)) && side=$((box[0] + box[2] - X - 800)) &&
        { [ "$1" -le 0 ] || side=$((box[0] - X)); } &&
        near "$side" "$1" && near "$top" "$2" || { E2E_WHY="it moved by ${side:-?},${top:-?}"; return 1; }
}
panned_back() {
    box=($(e2e_canvas_box)) && near "${box[0]}" "$X" && near "${box[1]}" "$Y" &&
        [ "${box[2]} ${box[3]}" = "800 600" ] || { E2E_WHY="${box[*]}"; return 1; }
}

# Modifiers, the buttons for one step up (or left) and back, and the canvas's
# sideways and upward move for the first.
e2e_move $((X + 400)) $((Y + 300))
while read -r mods up down want_dx want_dy; do
    [ "$mods" = none ] && mods=""
    xdotool ${mods:+keydown "$mods"} click "$up" ${mods:+keyup "$mods"} || e2e_fail "$mods+$up"
    e2e_poll 3000 "$mods+button $up did not move the canvas by $want_dx,$want_dy" panned_by "$want_dx" "$want_dy"
    # The step back lands where the canvas was; the pan offset is single
    # precision and the origin truncated, so it may land one pixel short.
    xdotool ${mods:+keydown "$mods"} click "$down" ${mods:+keyup "$mods"} || e2e_fail "$mods+$down"
    e2e_poll 3000 "$mods+button $down did not pan back" panned_back
    X=${box[0]} Y=${box[1]}
done <<'CASES'
shift 4 5 154 0
none 6 7 154 0
shift 7 6 -154 0
CASES

# CTRL+wheel zooms in at the pointer, with SHIFT too; CTRL+0 fits the
# picture back into the view.
for mods in ctrl ctrl+shift; do
    xdotool keydown "$mods" click 4 keyup "$mods" || e2e_fail "$mods+wheel"
    e2e_poll 3000 "$mods+wheel up did not zoom in" zoomed_in
    xdotool key ctrl+0 || e2e_fail "ctrl+0"
    e2e_poll 3000 "ctrl+0 did not fit the picture" panned_back
done

echo "PASS"
