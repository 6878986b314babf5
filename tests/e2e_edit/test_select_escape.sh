#!/bin/bash
# Nothing a selection drag drew stays behind: after a rectangle drag, the
# pointer leaving the canvas and Esc, the canvas is blank again, with no dot
# at the press point and no square where the pointer left it.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas
e2e_key s
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 200))
e2e_move 600 8
e2e_key Escape
e2e_settle
e2e_wait_shot cleared only "$X" "$Y" 800 600 $WHITE
echo "PASS"
