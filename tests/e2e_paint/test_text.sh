#!/bin/bash
# The text tool in the real program: a click opens a text box, typed text
# shows at once; choosing another tool stamps it into the canvas in colour 1
# near the click and nowhere else, Ctrl+Z takes it back whole, and Esc drops a
# box without a trace. A file named with accented letters shows them in the
# top bar as glyphs, not as the unknown-character box.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy
fc-list 2>/dev/null | grep -q . || e2e_skip "no outline font is installed"

e2e_start_xvfb
e2e_start_focused env PELLIMO_DEBUG=events,layout
e2e_find_canvas
cp "$E2E_DIR/box.ppm" "$E2E_DIR/blank.ppm"
# The pointer rests off the canvas between steps, so no tool's pointer
# preview is in the screenshots.
off_canvas() { e2e_move 600 8; }

# Whether the canvas pixels that differ from the blank canvas lie in x0 y0 x1
# y1 (inclusive) and there are some; sets CHANGED to their box.
changed_within() {
    e2e_shot "$E2E_DIR/now.ppm"
    CHANGED=($(e2e_check diffbox "$E2E_DIR/blank.ppm" "$E2E_DIR/now.ppm" "$X" "$Y" $((X + 800)) $((Y + 600))))
    [ "${CHANGED[0]}" != none ] && [ "${CHANGED[0]}" -ge "$1" ] && [ "${CHANGED[1]}" -ge "$2" ] &&
        [ "${CHANGED[2]}" -le "$3" ] && [ "${CHANGED[3]}" -le "$4" ] || { E2E_WHY="changed: ${CHANGED[*]}"; return 1; }
}
unchanged() {
    e2e_shot "$E2E_DIR/now.ppm"
    [ "$(e2e_check diffbox "$E2E_DIR/blank.ppm" "$E2E_DIR/now.ppm" "$X" "$Y" $((X + 800)) $((Y + 600)))" = none ] || { E2E_WHY="the canvas differs"; return 1; }
}

e2e_key t
e2e_click_at $((X + 100)) $((Y + 100))
off_canvas
xdotool type --delay 30 "Hello"
# The preview (text, frame and caret) stays near the click: 32 px text.
e2e_poll 3000 "the typed text does not show" changed_within $((X + 80)) $((Y + 95)) $((X + 240)) $((Y + 150))
e2e_check colours "$E2E_DIR/now.ppm" "$X" "$Y" 800 600 | grep -qi "$BLACK" || e2e_fail "no glyph pixel is colour 1"
# A z held while the pointer moves over the canvas is a letter, not the
# held-key colour picker (which would end the box): the text grows.
right=${CHANGED[2]}
e2e_move $((X + 400)) $((Y + 400))
e2e_keydown z
e2e_move $((X + 410)) $((Y + 410))
e2e_move $((X + 420)) $((Y + 420))
e2e_keyup z
grown() { changed_within $((X + 80)) $((Y + 95)) $((X + 280)) $((Y + 150)) && [ "${CHANGED[2]}" -gt $((right + 5)) ]; }
e2e_poll 3000 "typing z over the canvas did not add to the text" grown
right=${CHANGED[2]}
xdotool type --delay 30 "q"
e2e_poll 3000 "the text box closed while z was held" grown
off_canvas

# Another tool commits the text: the canvas holds it, without the frame.
e2e_click_node TOOL_BRUSH
off_canvas
e2e_poll 3000 "the committed text is not where it was typed" \
    changed_within $((X + 98)) $((Y + 100)) $((X + 260)) $((Y + 140))
cp "$E2E_DIR/now.ppm" "$E2E_DIR/text.ppm"
# Anti-aliased: besides colour 1 and the white canvas there are greys.
greys=$(e2e_check colours "$E2E_DIR/text.ppm" "${CHANGED[0]}" "${CHANGED[1]}" \
    $((CHANGED[2] - CHANGED[0] + 1)) $((CHANGED[3] - CHANGED[1] + 1)) | wc -w)
[ "$greys" -gt 3 ] || e2e_fail "the text has only $greys colours: not anti-aliased"

e2e_key ctrl+z
e2e_poll 3000 "Ctrl+Z left text behind" unchanged

# Esc drops an open box and what was typed into it.
e2e_key t
e2e_click_at $((X + 300)) $((Y + 300))
off_canvas
xdotool type --delay 30 "gone"
e2e_poll 3000 "the second text does not show" changed_within $((X + 280)) $((Y + 295)) $((X + 420)) $((Y + 350))
e2e_key Escape
e2e_poll 3000 "Esc left the text box behind" unchanged
e2e_click_node TOOL_BRUSH
e2e_settle
unchanged || e2e_fail "a cancelled text was committed"
e2e_quit

# "été.png" in the top bar: the accented letters are ink, neither the plain
# letters nor the box that a character no font holds gets (a private-use one).
python3 "$E2E_SHOTS_PY" make "$E2E_DIR/ete.png" 64 48 ffffffff
cp "$E2E_DIR/ete.png" "$E2E_DIR/été.png"
cp "$E2E_DIR/ete.png" "$E2E_DIR/$(printf '\xee\x80\x80t\xee\x80\x80').png"
e2e_file_name_shot "$E2E_DIR/ete.png" plain
e2e_file_name_shot "$E2E_DIR/$(printf '\xee\x80\x80t\xee\x80\x80').png" boxed
e2e_file_name_shot "$E2E_DIR/été.png" accented
# The first letter's columns: é differs from e (its accent) and from the box.
first=("${NAME[0]}" "${NAME[1]}" $((NAME[0] + 12)) $((NAME[1] + NAME[3])))
for other in plain boxed; do
    [ "$(e2e_check diffbox "$E2E_DIR/accented.ppm" "$E2E_DIR/$other.ppm" "${first[@]}")" != none ] ||
        e2e_fail "the é of été.png is drawn like the $other name's first letter"
done
echo "PASS"
