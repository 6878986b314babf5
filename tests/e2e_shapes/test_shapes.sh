#!/bin/bash
# Shift+click with the brush joins the last painted point with a straight
# line; the shape tool's filled rectangle and ellipse cover exactly the boxes
# dragged; Ctrl+Z takes every one back.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/shapes_lib.sh"
shapes_start

e2e_click_at $((X + 20)) $((Y + 20))
e2e_keydown shift
e2e_click_at $((X + 200)) $((Y + 100))
e2e_keyup shift
e2e_park
e2e_wait_shot line expect $((X + 200)) $((Y + 100)) 1 1 000000
e2e_check connected "$E2E_DIR/line.ppm" $((X + 20)) $((Y + 20)) $((X + 200)) $((Y + 100)) 000000 ||
    e2e_fail "Shift+click drew no line from the last point"
e2e_check expect "$E2E_DIR/line.ppm" $((X + 20)) $((Y + 60)) 60 60 $WHITE || e2e_fail "the line is not straight"
e2e_key ctrl+z
e2e_wait_shot line_undone expect $((X + 110)) $((Y + 60)) 1 1 $WHITE
e2e_key ctrl+z
e2e_wait_shot dot_undone expect "$X" "$Y" 256 128 $WHITE

# A filled rectangle from (30, 30) to (90, 70): 61 x 41 black pixels.
e2e_key u
e2e_wait_node BUTTON_SHAPE_KIND
e2e_click_node BUTTON_SHAPE_KIND 2
e2e_click_node TOGGLE_SHAPE_FILLED
e2e_settle
e2e_drag 1 $((X + 30)) $((Y + 30)) $((X + 60)) $((Y + 50)) $((X + 90)) $((Y + 70))
e2e_park
e2e_wait_shot rectangle expect $((X + 30)) $((Y + 30)) 61 41 000000
[ "$(e2e_check diffbox "$E2E_DIR/dot_undone.ppm" "$E2E_DIR/rectangle.ppm" "$X" "$Y" $((X + 256)) $((Y + 128)))" = \
    "$((X + 30)) $((Y + 30)) $((X + 90)) $((Y + 70))" ] || e2e_fail "the rectangle reaches beyond its corners"

# A filled ellipse in the box (120, 20) to (220, 100): it touches the box's
# four sides and leaves its corners.
e2e_click_node BUTTON_SHAPE_KIND 3
e2e_settle
e2e_drag 1 $((X + 120)) $((Y + 20)) $((X + 170)) $((Y + 60)) $((X + 220)) $((Y + 100))
e2e_park
e2e_wait_shot ellipse expect $((X + 170)) $((Y + 60)) 1 1 000000
box=$(e2e_check diffbox "$E2E_DIR/rectangle.ppm" "$E2E_DIR/ellipse.ppm" $((X + 100)) "$Y" $((X + 256)) $((Y + 128)))
[ "$box" = "$((X + 120)) $((Y + 20)) $((X + 220)) $((Y + 100))" ] || e2e_fail "the ellipse covers $box"
e2e_check expect "$E2E_DIR/ellipse.ppm" $((X + 120)) $((Y + 20)) 5 5 $WHITE || e2e_fail "the ellipse fills its box's corner"

e2e_key ctrl+z
e2e_wait_shot ellipse_undone expect $((X + 170)) $((Y + 60)) 1 1 $WHITE
e2e_key ctrl+z
e2e_wait_shot all_undone expect "$X" "$Y" 256 128 $WHITE
echo "PASS"
