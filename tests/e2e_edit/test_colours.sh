#!/bin/bash
# The colour widgets as a user meets them: the swatches take into Colour 1
# (left) and Colour 2 (right) or store Colour 1 (CTRL), plus and minus change
# the columns, reset brings the palette back; X and the swap button exchange
# the colours, 1, 2 and the colour buttons choose which one the sliders edit,
# a slider drag sets a component and the wheel over a slider or an input
# steps it. Every change shows on the colour buttons, the sliders, and in
# what the fill paints.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

# The colour shown by the button of Colour $1 (1 or 2) becomes $2.
wait_colour() {
    # Away from the panel, so no tooltip covers the buttons.
    e2e_move 600 8
    e2e_node_rect "BUTTON_COLOR$1_RECT"
    e2e_wait_pixel $((NX + NW / 2)) $((NY + NH / 2)) "0xff$2" "Colour $1"
}
wait_swatch() {  # column row RRGGBB
    e2e_move 600 8
    e2e_node_rect SWATCH_LIST
    e2e_wait_pixel $((NX + 18 * $1 + 9)) $((NY + 18 * $2 + 9)) "0xff$3" "swatch $1,$2"
}
# The swatch grid's width compared with $1 columns: -ge or -lt $2.
grid_width() {
    e2e_node_rect SWATCH_LIST
    [ "$NW" "$1" $(($2 * 18)) ] || { E2E_WHY="it is $NW wide"; return 1; }
}
# The slider $1 at fraction $2/$3 of its width, on its middle row.
slider_point() {
    e2e_node_rect "$1"
    SX=$((NX + (NW - 1) * $2 / $3)) SY=$((NY + NH / 2))
}

start_editing
wait_colour 1 $BLACK
wait_colour 2 $WHITE
slider_point GRADIENT_SATURATION 1 8
xh pixel "$WIN" "$SX" "$SY" >"$E2E_DIR/saturation_of_black"

click_swatch 0 2 1
wait_colour 1 $RED
click_swatch 3 2 3
wait_colour 2 $BLUE
# The saturation slider of Colour 1 now runs from grey to red.
slider_point GRADIENT_SATURATION 1 8
[ "$(xh pixel "$WIN" "$SX" "$SY")" != "$(cat "$E2E_DIR/saturation_of_black")" ] ||
    e2e_fail "the saturation slider still shows black"

# CTRL+click stores Colour 1 into a grey swatch; reset brings the grey back.
wait_swatch 5 0 aaaaaa
click_swatch 5 0 1 ctrl
wait_swatch 5 0 $RED
wait_colour 1 $RED
e2e_click_node BUTTON_SWATCH_RESET
wait_swatch 5 0 aaaaaa

# Plus adds an empty column to every row, minus takes columns away; the
# swatches keep their rows and columns.
e2e_click_node BUTTON_SWATCH_PLUS
e2e_poll 3000 "the grid is narrower than 11 columns after plus" grid_width -ge 11
wait_swatch 0 1 ffaaaa
wait_swatch 3 2 $BLUE
wait_swatch 8 3 777700
e2e_click_node BUTTON_SWATCH_MINUS
e2e_click_node BUTTON_SWATCH_MINUS
e2e_poll 3000 "the grid is 10 columns or wider after two minus" grid_width -lt 10
wait_swatch 0 1 ffaaaa
wait_swatch 8 2 ffff00

# X exchanges the colours, the swap button exchanges them back.
e2e_move 600 8
e2e_key x
wait_colour 1 $BLUE
wait_colour 2 $RED
e2e_click_node BUTTON_SWAP_COLORS
wait_colour 1 $RED
wait_colour 2 $BLUE

# 2 lets the sliders edit Colour 2: dragging the red slider to its right end
# makes blue magenta and leaves Colour 1 alone.
e2e_move 600 8
e2e_key 2
slider_point GRADIENT_RED 0 1
e2e_drag 1 "$SX" "$SY" $((SX + 60)) "$SY" $((SX + 200)) "$SY"
wait_colour 2 ff00ff
wait_colour 1 $RED
# 1 goes back to Colour 1: the green slider dragged right makes it yellow.
e2e_move 600 8
e2e_key 1
slider_point GRADIENT_GREEN 0 1
e2e_drag 1 "$SX" "$SY" $((SX + 60)) "$SY" $((SX + 200)) "$SY"
wait_colour 1 ffff00
wait_colour 2 ff00ff

# One wheel step down over the red slider and one up over the blue input
# each change their component by one.
slider_point GRADIENT_RED 1 2
e2e_move "$SX" "$SY"
e2e_click 5
wait_colour 1 feff00
e2e_node_rect INPUT_BLUE
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
e2e_click 4
wait_colour 1 feff01
# The Colour 2 button chooses Colour 2 for the wheel as well.
e2e_click_node BUTTON_COLOR2
e2e_node_rect INPUT_GREEN
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
e2e_click 4
wait_colour 2 ff01ff
wait_colour 1 feff01

# The fill paints the colours shown: left Colour 1, right Colour 2. (The
# narrower swatch grid may have moved the canvas.)
e2e_key f
e2e_click_at $((X + 100)) $((Y + 100))
e2e_park
e2e_wait_box 800 600 feff01
e2e_click_at $((X + 100)) $((Y + 100)) 3
e2e_park
e2e_wait_box 800 600 ff01ff

# On a French keyboard the digit row's unshifted keys still choose the colours,
# and on a Russian one Ctrl+Z (the key at Z's place) still undoes.
setxkbmap -display "$DISPLAY" fr || e2e_fail "setxkbmap fr"
e2e_move 600 8
e2e_key eacute
slider_point GRADIENT_RED 1 2
e2e_move "$SX" "$SY"
e2e_click 5
wait_colour 2 fe01ff
e2e_move 600 8
e2e_key ampersand
slider_point GRADIENT_RED 1 2
e2e_move "$SX" "$SY"
e2e_click 5
wait_colour 1 fdff01
setxkbmap -display "$DISPLAY" ru || e2e_fail "setxkbmap ru"
e2e_move 600 8
e2e_key ctrl+Cyrillic_ya
e2e_park
e2e_wait_box 800 600 feff01
setxkbmap -display "$DISPLAY" us || e2e_fail "setxkbmap us"

echo "PASS"
