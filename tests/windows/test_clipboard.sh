#!/bin/bash
# The clipboard between two pellimo.exe processes keeps alpha: a picture with
# half-transparent pixels, copied whole in one, pastes in the other exactly as
# the same PNG does when xclip owns it (through Wine's "PNG" format), and it
# stays on the clipboard when the first one ends.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e_canvas_clipboard/canvas_clip_lib.sh"

e2e_use_portable_copy
e2e_start_xvfb
e2e_check make "$D/half.png" 8 6 3366cc80 4 3 ff0000ff
PELLIMO_ARGS=("Z:$D/half.png")
e2e_start_focused
e2e_key ctrl+a
e2e_key ctrl+c
e2e_poll 3000 "the first Pellimo offers no image/png" e2e_clip_offers image/png
FIRST_PID=$PELLIMO_PID FIRST_WIN=$WIN

# The second one pastes at the top-left of its blank canvas.
PELLIMO_ARGS=()
OUT="$E2E_DIR/second.out"
e2e_start_focused
e2e_find_canvas
e2e_key ctrl+v
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xffff0000 "the dot pasted from the first Pellimo"
from_pellimo=$(xh pixel "$WIN" $((X + 1)) $((Y + 1)))
[ "$from_pellimo" != 0xff3366cc ] && [ "$from_pellimo" != 0xff$WHITE ] || e2e_fail "the pasted picture is $from_pellimo"
e2e_key Escape
e2e_key ctrl+z
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xff$WHITE "the paste taken back"

SECOND_PID=$PELLIMO_PID SECOND_WIN=$WIN
PELLIMO_PID=$FIRST_PID WIN=$FIRST_WIN
e2e_quit 10000
PELLIMO_PID=$SECOND_PID WIN=$SECOND_WIN
e2e_key ctrl+v
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xffff0000 "the dot pasted after the first Pellimo ended"
e2e_wait_pixel $((X + 1)) $((Y + 1)) "$from_pellimo" "the picture handed over at exit"
e2e_key Escape
e2e_key ctrl+z
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xff$WHITE "the second paste taken back"

e2e_xclip_own image/png "$D/half.png"
e2e_key ctrl+v
e2e_wait_pixel $((X + 4)) $((Y + 3)) 0xffff0000 "the dot pasted from xclip"
e2e_wait_pixel $((X + 1)) $((Y + 1)) "$from_pellimo" "the picture from xclip as the one from Pellimo"
e2e_stop "$OWNER"
e2e_quit 10000
echo "PASS"
