#!/bin/bash
# What the interface shows of its state: the tool bar's four looks (normal,
# hovered, active, disabled) apart in one screenshot, a help text only after
# the pointer rests and never over its element, Save disabled and deaf to
# clicks while nothing changed, "*" before the name while something did, and
# the swatches in one place for every tool.
source "$(dirname "$0")/menu_lib.sh"

e2e_start_xvfb
cp "$PICS/cat.png" "$PICS/kept.png"
start
answer "$PICS/kept.png"
open_menu
e2e_click_node BUTTON_OPEN_FILE
expect_title "Pellimo  |  0.5.1  |  kept.png"
park_pointer
wait_menu_closed

# A pixel inside a box's fill, clear of its border and its icon.
box_pixel() { e2e_node_rect "$1" && xh pixel "$WIN" $((NX + 3)) $((NY + 3)); }
e2e_node_rect TOOL_FILL
FILL=("$NX" "$NY" "$NW" "$NH")
# The pointer on Fill, the brush the current tool, undo with nothing to undo.
e2e_move $((FILL[0] + FILL[2] / 2)) $((FILL[1] + FILL[3] / 2))
e2e_settle
hovered=$(box_pixel TOOL_FILL) active=$(box_pixel TOOL_BRUSH)
normal=$(box_pixel TOOL_AIR_BRUSH) disabled=$(box_pixel BUTTON_UNDO)
looks=$(printf '%s\n' "$hovered" "$active" "$normal" "$disabled" | sort -u | wc -l)
[ "$looks" = 4 ] || e2e_fail "the four states share looks: hovered $hovered active $active normal $normal disabled $disabled"
[ -n "${E2E_SHOTS:-}" ] && xh screenshot "$WIN" "$E2E_SHOTS/tool_bar.ppm"

# The help text: not while the pointer has just arrived, then off the button.
park_pointer
e2e_settle
e2e_node_rect TOOL_ERASER
ERASER=("$NX" "$NY" "$NW" "$NH")
before=$(e2e_output_lines)
arrived=$(e2e_now_ms)
e2e_move $((ERASER[0] + 5)) $((ERASER[1] + 5))
e2e_settle
if [ $(($(e2e_now_ms) - arrived)) -lt 400 ]; then
    e2e_output_has "^tooltip " "$before" && e2e_fail "the help text came before the pointer rested"
fi
e2e_wait_output "^tooltip [0-9]+ " 3000 "$before"
shown=$(e2e_now_ms)
[ $((shown - arrived)) -ge 450 ] || e2e_fail "the help text came after $((shown - arrived)) ms"
read -r _ _ TX TY TW TH <<<"$(e2e_events_after "$before" "^tooltip " | tail -n 1)"
overlap() {  # rectangles x y w h, x y w h
    [ "$1" -lt $(($5 + $7)) ] && [ "$5" -lt $(($1 + $3)) ] && [ "$2" -lt $(($6 + $8)) ] && [ "$6" -lt $(($2 + $4)) ]
}
overlap "$TX" "$TY" "$TW" "$TH" "${ERASER[@]}" && e2e_fail "the help text $TX $TY $TW $TH covers its button"
[ -n "${E2E_SHOTS:-}" ] && xh screenshot "$WIN" "$E2E_SHOTS/tooltip.ppm"

# Nothing changed: Save ignores the click and the file stays as it was.
park_pointer
stamp=$(stat -c %Y.%N "$PICS/kept.png")
open_menu
before=$(e2e_output_lines)
e2e_click_node BUTTON_SAVE_OVERWRITE
e2e_settle
[ "$(stat -c %Y.%N "$PICS/kept.png")" = "$stamp" ] || e2e_fail "a disabled Save wrote the file"
e2e_output_has "^Saving" "$before" && e2e_fail "a disabled Save started a save"
e2e_key Escape
wait_menu_closed

# A dot makes it unsaved: "*" in the title, and Save writes.
e2e_node_rect CANVAS
e2e_click_at $((NX + NW / 2 - 30)) $((NY + NH / 2))
park_pointer
expect_title "Pellimo  |  0.5.1  |  *kept.png"
cp "$PICS/kept.png" "$E2E_DIR/kept-before.png"
open_menu
e2e_click_node BUTTON_SAVE_OVERWRITE
expect_title "Pellimo  |  0.5.1  |  kept.png"
cmp -s "$PICS/kept.png" "$E2E_DIR/kept-before.png" && e2e_fail "Save did not write the changed picture"

# The side panel keeps one width and the swatch grid its place whatever the tool.
park_pointer
e2e_node_rect SWATCH_LIST
SWATCHES="$NX $NY $NW $NH"
while read -r key panel; do
    before=$(e2e_output_lines)
    e2e_key "$key"
    e2e_wait_node "$panel" "$before"
    e2e_node_rect SWATCH_LIST
    [ "$NX $NY $NW $NH" = "$SWATCHES" ] || e2e_fail "with $panel the swatches moved to $NX $NY $NW $NH from $SWATCHES"
done <<'TOOLS'
a AIR_BRUSH_SETTINGS
e ERASER_SETTINGS
f FILL_SETTINGS
s SELECT_RECT_SETTINGS
l SELECT_OUTLINE_SETTINGS
w SELECT_FILL_SETTINGS
b BRUSH_SETTINGS
TOOLS

quit
echo "PASS"
