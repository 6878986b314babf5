#!/bin/bash
# Selections as a user makes them: a rectangle drag tints what it selects,
# CTRL makes it square, SHIFT adds, ALT takes away; dragging the body lifts
# the pixels (Colour 2 left behind) and moves them, SHIFT+drag leaves a copy,
# the arrows nudge by 1 and by 10 with CTRL, DELETE clears, CTRL+A selects
# all, I inverts, ESC drops the rectangle, and a freehand outline selects the
# shape drawn. Colour 2 is blue so that what the background value fills shows.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"
# The selection tint, a light blue, over white and over black.
TINT_WHITE=d1e4ff
TINT_BLACK=0f213c

start_editing
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 119)) $((Y + 100))
click_swatch 3 2 3
e2e_key s
e2e_drag 1 $((X + 95)) $((Y + 95)) $((X + 110)) $((Y + 100)) $((X + 125)) $((Y + 105))
e2e_park
e2e_wait_shot tinted expect $((X + 96)) $((Y + 96)) 29 4 $TINT_WHITE
e2e_check expect "$E2E_DIR/tinted.ppm" $((X + 100)) $((Y + 100)) 20 1 $TINT_BLACK || e2e_fail "the line is not tinted"
e2e_check expect "$E2E_DIR/tinted.ppm" $((X + 94)) $((Y + 94)) 33 1 $WHITE || e2e_fail "tint above the selection"
e2e_check expect "$E2E_DIR/tinted.ppm" $((X + 126)) $((Y + 95)) 1 11 $WHITE || e2e_fail "tint right of the selection"

# Dragging the body lifts the pixels and leaves Colour 2 where they were.
e2e_drag 1 $((X + 110)) $((Y + 102)) $((X + 130)) $((Y + 122)) $((X + 160)) $((Y + 152))
e2e_park
e2e_wait_shot moved expect $((X + 150)) $((Y + 150)) 20 1 $BLACK
e2e_check expect "$E2E_DIR/moved.ppm" $((X + 96)) $((Y + 96)) 29 9 $BLUE || e2e_fail "the hole is not Colour 2"
e2e_check expect "$E2E_DIR/moved.ppm" $((X + 146)) $((Y + 146)) 29 4 $WHITE || e2e_fail "the lifted pixels are not shown"

# RIGHT nudges by one pixel, CTRL+RIGHT by ten.
e2e_key Right
e2e_wait_shot nudged expect $((X + 151)) $((Y + 150)) 20 1 $BLACK
e2e_key ctrl+Right
e2e_wait_shot nudged10 expect $((X + 161)) $((Y + 150)) 20 1 $BLACK
e2e_check expect "$E2E_DIR/nudged10.ppm" $((X + 157)) $((Y + 150)) 4 1 $WHITE || e2e_fail "the nudge left a trail"

# SHIFT+drag of the floating pixels leaves a copy at the start; the move
# keeps to the dominant axis.
mod_drag shift 1 $((X + 170)) $((Y + 152)) $((X + 172)) $((Y + 180)) $((X + 173)) $((Y + 202))
e2e_park
e2e_wait_shot copied expect $((X + 161)) $((Y + 200)) 20 1 $BLACK
e2e_check expect "$E2E_DIR/copied.ppm" $((X + 161)) $((Y + 150)) 20 1 $BLACK || e2e_fail "no copy left behind"

# DELETE drops the floating pixels; the copy stays.
e2e_key Delete
e2e_wait_shot deleted expect $((X + 156)) $((Y + 195)) 31 11 $WHITE
e2e_check expect "$E2E_DIR/deleted.ppm" $((X + 161)) $((Y + 150)) 20 1 $BLACK || e2e_fail "the copy went too"

# CTRL+A tints the whole canvas, ESC takes the tint away.
e2e_key ctrl+a
e2e_wait_shot all expect $((X + 400)) $((Y + 1)) 290 598 $TINT_WHITE
e2e_key Escape
e2e_wait_shot dropped expect $((X + 400)) "$Y" 300 600 $WHITE

# I inverts a selection: all but the rectangle is selected.
e2e_drag 1 $((X + 400)) $((Y + 300)) $((X + 449)) $((Y + 349))
e2e_key i
e2e_park
e2e_wait_shot inverted expect $((X + 401)) $((Y + 301)) 49 49 $WHITE
e2e_check expect "$E2E_DIR/inverted.ppm" $((X + 350)) $((Y + 300)) 49 50 $TINT_WHITE || e2e_fail "the rest is not selected"
e2e_check expect "$E2E_DIR/inverted.ppm" $((X + 400)) $((Y + 360)) 50 50 $TINT_WHITE || e2e_fail "the rest is not selected"
e2e_key Escape

# CTRL squares a drag (31 x 11 becomes 31 x 31); SHIFT adds a second
# rectangle; ALT takes the left half of the square away. DELETE then fills
# exactly what stays selected with Colour 2.
mod_drag ctrl 1 $((X + 500)) $((Y + 400)) $((X + 515)) $((Y + 405)) $((X + 530)) $((Y + 410))
mod_drag shift 1 $((X + 600)) $((Y + 400)) $((X + 610)) $((Y + 405)) $((X + 620)) $((Y + 410))
mod_drag alt 1 $((X + 495)) $((Y + 395)) $((X + 505)) $((Y + 420)) $((X + 515)) $((Y + 440))
e2e_park
e2e_wait_shot combined expect $((X + 517)) $((Y + 401)) 13 29 $TINT_WHITE
e2e_check expect "$E2E_DIR/combined.ppm" $((X + 601)) $((Y + 401)) 19 9 $TINT_WHITE || e2e_fail "SHIFT did not add"
e2e_check expect "$E2E_DIR/combined.ppm" $((X + 501)) $((Y + 401)) 15 29 $WHITE || e2e_fail "ALT did not take away"
e2e_key Delete
e2e_key Escape
e2e_wait_shot cleared expect $((X + 516)) $((Y + 400)) 15 31 $BLUE
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 600)) $((Y + 400)) 21 11 $BLUE || e2e_fail "the added rectangle was not cleared"
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 500)) $((Y + 400)) 16 31 $WHITE || e2e_fail "the removed part was cleared"
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 516)) $((Y + 431)) 15 1 $WHITE || e2e_fail "the square is more than 31 high"
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 600)) $((Y + 411)) 21 1 $WHITE || e2e_fail "the added rectangle is too high"

# A freehand triangle selects the triangle, not its bounding box.
e2e_key l
e2e_drag 1 $((X + 300)) $((Y + 400)) $((X + 350)) $((Y + 400)) $((X + 400)) $((Y + 400)) \
    $((X + 375)) $((Y + 440)) $((X + 350)) $((Y + 480)) $((X + 325)) $((Y + 440)) $((X + 300)) $((Y + 400))
e2e_park
e2e_wait_shot outline expect $((X + 340)) $((Y + 410)) 20 20 $TINT_WHITE
e2e_check expect "$E2E_DIR/outline.ppm" $((X + 302)) $((Y + 460)) 10 10 $WHITE || e2e_fail "the box around the outline is selected"
e2e_check expect "$E2E_DIR/outline.ppm" $((X + 388)) $((Y + 460)) 10 10 $WHITE || e2e_fail "the box around the outline is selected"
echo "PASS"
