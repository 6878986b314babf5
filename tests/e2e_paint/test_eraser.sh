#!/bin/bash
# The eraser as a user meets it. On an opaque canvas a left drag paints
# Colour 2. On a canvas with transparent pixels (restored from the cached
# canvas) a left drag clears the alpha and shows the checkerboard, ALT sets the
# alpha back so the old colour returns, and a right drag only turns pixels of
# Colour 1 into Colour 2. Every check reads the window's pixels.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy
# Writes the cached canvas $1 as cache_bmp.py builds its kind $2.
cache_bmp() { python3 "$(dirname "$0")/cache_bmp.py" "$@"; }

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas

# Opaque canvas: after X swaps the colours, Colour 2 is black; the eraser is
# 3 pixels wide by default.
e2e_key x
e2e_key e
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100))
e2e_park
e2e_wait_shot opaque expect $((X + 99)) $((Y + 99)) 203 3 $BLACK
e2e_check expect "$E2E_DIR/opaque.ppm" $((X + 99)) $((Y + 98)) 203 1 $WHITE || e2e_fail "eraser wider than 3 pixels"
e2e_check expect "$E2E_DIR/opaque.ppm" $((X + 99)) $((Y + 102)) 203 1 $WHITE || e2e_fail "eraser wider than 3 pixels"

e2e_quit 5000

# The next start restores a picture whose top half is opaque red and whose
# bottom half is transparent.
rm -f "$(dirname "$INSTALLED")"/cache-portable/previous_canvas.*
cache_bmp "$(dirname "$INSTALLED")/cache-portable/previous_canvas.bmp" split ||
    e2e_fail "cannot write the cached canvas"
: >"$OUT"
e2e_start_focused
e2e_wait_box 800 300 $RED
X=${CANVAS[0]} Y=${CANVAS[1]}
e2e_check only "$E2E_DIR/box.ppm" "$X" $((Y + 300)) 800 180 "${CHECKER[@]}" ||
    e2e_fail "the transparent half does not show the checkerboard"

# A black brush line, then a right drag of the eraser over its right half and
# on over red: black (Colour 1) becomes white (Colour 2), red stays red.
e2e_drag 1 $((X + 100)) $((Y + 50)) $((X + 300)) $((Y + 50))
e2e_key e
e2e_drag 3 $((X + 200)) $((Y + 50)) $((X + 400)) $((Y + 50))
e2e_park
e2e_wait_shot replaced expect $((X + 199)) $((Y + 50)) 102 1 $WHITE
e2e_check expect "$E2E_DIR/replaced.ppm" $((X + 100)) $((Y + 50)) 99 1 $BLACK || e2e_fail "black left of the eraser changed"
e2e_check expect "$E2E_DIR/replaced.ppm" $((X + 301)) $((Y + 49)) 101 3 $RED ||
    e2e_fail "the right-button eraser changed pixels that are not Colour 1"
e2e_check expect "$E2E_DIR/replaced.ppm" $((X + 199)) $((Y + 49)) 203 1 $RED ||
    e2e_fail "the right-button eraser changed pixels that are not Colour 1"

# A left drag clears the alpha: the checkerboard shows through.
e2e_drag 1 $((X + 100)) $((Y + 150)) $((X + 300)) $((Y + 150))
e2e_park
e2e_wait_shot cleared only $((X + 99)) $((Y + 149)) 203 3 "${CHECKER[@]}"
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 99)) $((Y + 148)) 203 1 $RED || e2e_fail "row above the eraser changed"
e2e_check expect "$E2E_DIR/cleared.ppm" $((X + 99)) $((Y + 152)) 203 1 $RED || e2e_fail "row below the eraser changed"

# With ALT the alpha becomes opaque again and the red that was never erased
# comes back; the part not passed over stays transparent.
e2e_keydown alt
e2e_drag 1 $((X + 150)) $((Y + 150)) $((X + 250)) $((Y + 150))
e2e_keyup alt
e2e_park
e2e_wait_shot restored expect $((X + 149)) $((Y + 149)) 103 3 $RED
e2e_check only "$E2E_DIR/restored.ppm" $((X + 99)) $((Y + 149)) 50 3 "${CHECKER[@]}" ||
    e2e_fail "ALT restored pixels it did not pass over"
echo "PASS"
