#!/bin/bash
# Redo and the image operations as a user meets them: a stroke undone and
# redone with each redo key, a corner resize undone and redone as one step, a
# new stroke after an undo leaving nothing to redo; the flips and colour
# inversion by key and by button on the picture and on a rectangle selection,
# twice giving the picture back; a resize to 300 x 200 through the pop-up and
# quarter turns of it. Every check reads the window's pixels.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

start_editing
e2e_park
e2e_settle
e2e_shot "$E2E_DIR/blank.ppm"
whole() { echo "$X" "$Y" 800 600; }

# ---------------------------------------------------------------- redo
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100))
e2e_park
e2e_wait_shot painted expect $((X + 100)) $((Y + 100)) 201 1 $BLACK
for redo in ctrl+shift+z ctrl+y ctrl+r; do
    e2e_key ctrl+z
    e2e_wait_shot undone same "$E2E_DIR/blank.ppm" $(whole)
    e2e_key "$redo"
    e2e_wait_shot redone same "$E2E_DIR/painted.ppm" $(whole)
done

# The bottom-right corner 100 left and 50 up, undone and redone as one step.
e2e_drag 1 $((X + 807)) $((Y + 607)) $((X + 760)) $((Y + 580)) $((X + 707)) $((Y + 557))
e2e_park
e2e_wait_box 700 550 "$WHITE" "$X" "$Y"
e2e_key ctrl+z
e2e_wait_box 800 600 "$WHITE" "$X" "$Y"
e2e_wait_shot uncut same "$E2E_DIR/painted.ppm" $(whole)
e2e_key ctrl+shift+z
e2e_wait_box 700 550 "$WHITE" "$X" "$Y"
e2e_key ctrl+z
e2e_wait_box 800 600 "$WHITE" "$X" "$Y"

# A new stroke after the undo: redo then does nothing.
e2e_drag 1 $((X + 100)) $((Y + 200)) $((X + 300)) $((Y + 200))
e2e_park
e2e_wait_shot two_lines expect $((X + 100)) $((Y + 200)) 201 1 $BLACK
e2e_key ctrl+shift+z
e2e_settle
e2e_shot "$E2E_DIR/no_redo.ppm"
e2e_check same "$E2E_DIR/two_lines.ppm" "$E2E_DIR/no_redo.ppm" $(whole) || e2e_fail "redo changed the canvas"

# ---------------------------------------------------------------- the whole picture
# Horizontal flip by key: the lines move to columns 499 ... 699; the button flips back.
e2e_key ctrl+shift+h
e2e_wait_shot flipped expect $((X + 499)) $((Y + 100)) 201 1 $BLACK
e2e_check expect "$E2E_DIR/flipped.ppm" $((X + 100)) $((Y + 100)) 201 1 $WHITE || e2e_fail "the line stayed"
e2e_click_node BUTTON_FLIP_X
e2e_park
e2e_wait_shot flipped_back same "$E2E_DIR/two_lines.ppm" $(whole)

# Vertical flip: row 100 becomes row 499.
e2e_key ctrl+shift+f
e2e_park
e2e_wait_shot flipped_y expect $((X + 100)) $((Y + 499)) 201 1 $BLACK
e2e_click_node BUTTON_FLIP_Y
e2e_park
e2e_wait_shot flipped_y_back same "$E2E_DIR/two_lines.ppm" $(whole)

# Inverted colours: a black picture with white lines, and back.
e2e_key ctrl+shift+i
e2e_wait_shot inverted expect $((X + 10)) $((Y + 10)) 80 80 $BLACK
e2e_check expect "$E2E_DIR/inverted.ppm" $((X + 100)) $((Y + 100)) 201 1 $WHITE || e2e_fail "the line is not white"
e2e_click_node BUTTON_INVERT_COLORS
e2e_park
e2e_wait_shot inverted_back same "$E2E_DIR/two_lines.ppm" $(whole)

# ---------------------------------------------------------------- a rectangle selection
# Selected: columns 50 ... 250, rows 80 ... 220, across both lines' left ends.
select_left_ends() { e2e_drag 1 $((X + 50)) $((Y + 80)) $((X + 150)) $((Y + 150)) $((X + 250)) $((Y + 220)); }
outside_unchanged() {
    e2e_check same "$E2E_DIR/two_lines.ppm" "$E2E_DIR/$1.ppm" $((X + 251)) "$Y" 549 600 ||
        e2e_fail "pixels outside the selection changed"
}
e2e_key s
select_left_ends
e2e_key ctrl+shift+i
e2e_key Escape
e2e_park
# (The press point itself keeps the select tool's square until the next repaint.)
e2e_wait_shot sel_inverted expect $((X + 51)) $((Y + 81)) 49 19 $BLACK
e2e_check expect "$E2E_DIR/sel_inverted.ppm" $((X + 100)) $((Y + 100)) 151 1 $WHITE || e2e_fail "the line kept its colour"
e2e_check expect "$E2E_DIR/sel_inverted.ppm" $((X + 251)) $((Y + 100)) 50 1 $BLACK ||
    e2e_fail "the line outside the selection changed"
outside_unchanged sel_inverted
# The same rectangle flipped: the line's left part, at columns 100 ... 250,
# ends up at columns 50 ... 200; twice gives it back.
select_left_ends
e2e_key ctrl+shift+h
e2e_key Escape
e2e_park
e2e_wait_shot sel_flipped expect $((X + 50)) $((Y + 100)) 151 1 $WHITE
e2e_check expect "$E2E_DIR/sel_flipped.ppm" $((X + 201)) $((Y + 100)) 50 1 $BLACK || e2e_fail "the flip left black behind"
outside_unchanged sel_flipped
select_left_ends
e2e_key ctrl+shift+h
e2e_key ctrl+shift+i
e2e_key Escape
e2e_key b
# The brush's square passes over the press point, so its own square goes.
e2e_move $((X + 50)) $((Y + 80))
e2e_park
e2e_wait_shot sel_back same "$E2E_DIR/two_lines.ppm" $(whole)

# ---------------------------------------------------------------- resize and turns
# 300 x 200 through the pop-up, with the aspect ratio let go.
e2e_key ctrl+shift+e
e2e_wait_node INPUT_RESIZE_WIDTH
e2e_click_node TOGGLE_RESIZE_KEEP_ASPECT
e2e_click_node INPUT_RESIZE_WIDTH
xdotool type 300
e2e_click_node INPUT_RESIZE_HEIGHT
xdotool type 200
e2e_key Return
e2e_park
e2e_wait_node_gone RESIZE_POPUP
e2e_move 600 8
e2e_wait_box 300 200
e2e_settle
e2e_shot "$E2E_DIR/small.ppm"
SMALL=("${CANVAS[@]}")
e2e_key ctrl+shift+r
e2e_wait_box 200 300
for turn in 1 2 3; do e2e_key ctrl+shift+r; done
e2e_wait_box 300 200
e2e_wait_shot turned_four same "$E2E_DIR/small.ppm" "${SMALL[@]}"
e2e_click_node BUTTON_ROTATE_LEFT
e2e_move 600 8
e2e_wait_box 200 300
e2e_click_node BUTTON_ROTATE_RIGHT
e2e_move 600 8
e2e_wait_box 300 200
e2e_wait_shot turned_back same "$E2E_DIR/small.ppm" "${SMALL[@]}"

# ---------------------------------------------------------------- the pixel grid
# On with Ctrl+', but only drawn from 8x: none at 4x, lines at 8x; the
# toggle button takes it away again. Looked at in the white middle of the picture.
e2e_key ctrl+apostrophe
e2e_wait_node CANVAS
MIDDLE=($((NX + NW / 2 - 20)) $((NY + NH / 2 - 20)) 40 40)
for step in 1 2 3; do e2e_click_node CANVAS_ZOOM_PLUS; done
e2e_move 600 8
e2e_settle
e2e_wait_shot grid_at_4 only "${MIDDLE[@]}" $WHITE
for step in 1 2; do e2e_click_node CANVAS_ZOOM_PLUS; done
e2e_move 600 8
grid_lines() { ! e2e_shot_holds grid_at_8 only "${MIDDLE[@]}" $WHITE; }
e2e_poll 3000 "no grid at 8x" grid_lines
# White leans toward black: a grey line and white cells.
e2e_check only "$E2E_DIR/grid_at_8.ppm" "${MIDDLE[@]}" $WHITE 9f9f9f || e2e_fail "the grid is not grey on white"
e2e_click_node TOGGLE_PIXEL_GRID
e2e_move 600 8
e2e_wait_shot grid_off only "${MIDDLE[@]}" $WHITE
echo "PASS"
