#!/bin/bash
# Resizing the canvas by its handles: the right handle adds columns of
# Colour 2 while the picture stays where it was on screen, ALT grows both
# opposite sides, and a corner drag inwards cuts two sides at once and is
# taken back by one CTRL+Z with the cut pixels restored.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

start_editing
# At zoom 1 the 14-pixel handles lie just outside the canvas: the right one
# is centred on (X + 807, Y + 300).
e2e_drag 1 $((X + 790)) $((Y + 300)) $((X + 799)) $((Y + 300))
e2e_drag 1 $((X + 10)) $((Y + 10)) $((X + 20)) $((Y + 10))
click_swatch 3 2 3
e2e_park
e2e_wait_shot marks expect $((X + 790)) $((Y + 300)) 10 1 $BLACK

# Right handle 50 pixels to the right: 50 blue columns, nothing moves.
e2e_drag 1 $((X + 807)) $((Y + 300)) $((X + 830)) $((Y + 300)) $((X + 857)) $((Y + 300))
e2e_park
e2e_wait_shot wider expect $((X + 800)) "$Y" 50 600 $BLUE
e2e_check same "$E2E_DIR/marks.ppm" "$E2E_DIR/wider.ppm" "$X" "$Y" 800 450 ||
    e2e_fail "the picture moved on screen"
e2e_check only "$E2E_DIR/wider.ppm" $((X + 850)) $((Y + 10)) 1 580 $BLUE 2>/dev/null &&
    e2e_fail "more than 50 columns added"

# ALT on the left handle, 20 pixels out: 20 columns on either side.
mod_drag alt 1 $((X - 7)) $((Y + 300)) $((X - 17)) $((Y + 300)) $((X - 27)) $((Y + 300))
e2e_park
e2e_wait_shot both expect $((X - 20)) "$Y" 20 600 $BLUE
e2e_check expect "$E2E_DIR/both.ppm" $((X + 850)) "$Y" 20 600 $BLUE || e2e_fail "the right side did not grow"
e2e_check same "$E2E_DIR/marks.ppm" "$E2E_DIR/both.ppm" "$X" "$Y" 800 450 || e2e_fail "the picture moved on screen"

# The bottom-right corner 100 left and 50 up cuts the first mark away.
e2e_drag 1 $((X + 877)) $((Y + 607)) $((X + 830)) $((Y + 580)) $((X + 777)) $((Y + 557))
e2e_park
e2e_wait_shot cut expect $((X - 20)) "$Y" 20 550 $BLUE
e2e_check expect "$E2E_DIR/cut.ppm" $((X + 10)) $((Y + 10)) 11 1 $BLACK || e2e_fail "the kept mark moved"
e2e_check only "$E2E_DIR/cut.ppm" $((X + 790)) $((Y + 300)) 10 1 $BLACK 2>/dev/null &&
    e2e_fail "the cut mark is still shown"
e2e_check only "$E2E_DIR/cut.ppm" "$X" $((Y + 560)) 700 1 $WHITE 2>/dev/null &&
    e2e_fail "the bottom rows are still shown"

e2e_key ctrl+z
e2e_wait_shot undone same "$E2E_DIR/both.ppm" $((X - 30)) $((Y - 10)) 910 620
echo "PASS"
