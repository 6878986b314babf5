#!/bin/bash
# What a user chose survives a restart: the tool (E for the eraser), its size,
# Colour 1 from a swatch, the active colour, the replace-alpha toggle and the
# window's place and size. A copy of the program with "portable" in its name
# neither reads nor writes the session file, and leaves the installed copy's
# cache as it was (its own goes to cache-portable/).
source "$(dirname "$0")/menu_lib.sh"

STATE="$E2E_DIR/install/cache/pellimo.state"

geometry() { xdotool getwindowgeometry --shell "$WIN" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }

# Pixels that show the choices: Colour 1, the active colour's frame, the
# eraser sizes' buttons and the replace-alpha box.
probes() {
    local k
    e2e_node_rect BUTTON_COLOR1_RECT
    xh pixel "$WIN" $((NX + NW / 2)) $((NY + NH / 2))
    for id in BUTTON_COLOR1 BUTTON_COLOR2; do
        e2e_node_rect "$id"
        xh pixel "$WIN" $((NX + 1)) $((NY + 1))
    done
    for k in 1 2 3 4 5; do
        e2e_node_placed BUTTON_ERASER_SIZE "$k" || e2e_fail "the eraser's sizes are not shown"
        xh pixel "$WIN" $((NX + 2)) $((NY + 2))
    done
    e2e_node_rect TOGGLE_REPLACE_ALPHA
    xh pixel "$WIN" $((NX + NH / 2)) $((NY + NH / 2))
}

expect_tool_settings() { e2e_wait_node "$1"; }

# A checksum of how node $1 looks.
node_look() {
    e2e_node_rect "$1"
    xh screenshot "$WIN" "$E2E_DIR/look.png" || e2e_fail "no screenshot"
    "$CONVERT" "$E2E_DIR/look.png" -crop "${NW}x${NH}+${NX}+${NY}" rgba:- | md5sum
}

placed_at() { [ "$(geometry)" = "$1" ] || { E2E_WHY="it is at $(geometry)"; return 1; }; }

# Unsigned byte at offset $1 of the state file.
state_byte() { od -An -j "$1" -N 1 -tu1 "$STATE" | tr -d ' '; }

e2e_start_xvfb
start
expect_tool_settings BRUSH_SETTINGS
# The fill tool's tolerance three wheel steps up, its Contiguous toggled.
e2e_key f
expect_tool_settings FILL_SETTINGS
fill_default=$(node_look FILL_SETTINGS)
e2e_node_rect INPUT_FILL_TOLERANCE
e2e_move $((NX + NW / 2)) $((NY + NH / 2))
for step in 1 2 3; do e2e_click 4; done
e2e_click_node TOGGLE_FILL_CONTIGUOUS
park_pointer
e2e_settle
fill_chosen=$(node_look FILL_SETTINGS)
[ "$fill_chosen" != "$fill_default" ] || e2e_fail "the fill settings did not change"
e2e_key e
expect_tool_settings ERASER_SETTINGS
e2e_click_node BUTTON_ERASER_SIZE 4
e2e_node_rect SWATCH_LIST
sx=$NX sy=$NY
# Row 2, column 6 of the 18-pixel cells.
green=$(xh pixel "$WIN" $((sx + 6 * 18 + 9)) $((sy + 2 * 18 + 9)))
e2e_click_at $((sx + 6 * 18 + 9)) $((sy + 2 * 18 + 9))
e2e_click_node BUTTON_COLOR2
e2e_click_node TOGGLE_REPLACE_ALPHA
park_pointer
xdotool windowsize "$WIN" 1100 700 && xdotool windowmove "$WIN" 70 40 || e2e_fail "cannot place the window"
e2e_poll 3000 "the window is not in place" placed_at "X=70 Y=40 WIDTH=1100 HEIGHT=700 "
# The layout for the new size.
e2e_wait_output "^layout 0 NONE NONE 0 0 1100 700$"
e2e_settle
e2e_node_rect BUTTON_COLOR1_RECT
[ "$(xh pixel "$WIN" $((NX + NW / 2)) $((NY + NH / 2)))" = "$green" ] || e2e_fail "Colour 1 is not the swatch's $green"
before=$(probes)
quit

[ "$(stat -c %s "$STATE")" = 112 ] || e2e_fail "the session file is not 112 bytes"
# The tool byte: the eraser is tool 3; flags: second colour active (bit 1), replace alpha off (bit 2).
[ "$(state_byte 93)" = 3 ] || e2e_fail "tool $(state_byte 93) was saved"
[ $(($(state_byte 4) & 6)) = 2 ] || e2e_fail "flags $(state_byte 4) were saved"

start
expect_tool_settings ERASER_SETTINGS
[ "$(geometry)" = "X=70 Y=40 WIDTH=1100 HEIGHT=700 " ] || e2e_fail "the window came back at $(geometry)"
park_pointer
e2e_settle
after=$(probes)
[ "$after" = "$before" ] || e2e_fail "after a restart the choices look different: $before / $after"
e2e_key f
expect_tool_settings FILL_SETTINGS
park_pointer
e2e_settle
[ "$(node_look FILL_SETTINGS)" = "$fill_chosen" ] || e2e_fail "the fill tolerance or Contiguous was not kept"
quit
cp "$STATE" "$E2E_DIR/state-before"
# Everything the installed copy keeps, to compare after the portable runs.
cache_sums() { (cd "$E2E_DIR/install/cache" && md5sum -- *); }
cache_sums >"$E2E_DIR/cache-before"

# The portable copy starts with the defaults, and its choices are not kept.
cp "$INSTALLED" "$E2E_DIR/install/pellimo-Portable"
start_portable() {
    PATH="$BIN:/usr/bin:/bin" FAKE_ARGS="$ARGS" FAKE_ANSWER="$ANSWER" PELLIMO_DEBUG=events,layout \
        "$E2E_DIR/install/pellimo-Portable" >"$OUT" 2>"$E2E_DIR/pellimo.err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
    e2e_wait_window
    e2e_wait_node CANVAS
    e2e_focus
}
start_portable
expect_tool_settings BRUSH_SETTINGS
[ "$(geometry)" != "X=70 Y=40 WIDTH=1100 HEIGHT=700 " ] || e2e_fail "the portable copy read the window's place"
e2e_key e
expect_tool_settings ERASER_SETTINGS
e2e_click_node BUTTON_COLOR1
e2e_click_at $((sx + 3 * 18 + 9)) $((sy + 2 * 18 + 9))
# A stroke, so the portable copy has a canvas of its own to keep.
e2e_node_rect CANVAS
e2e_click_at $((NX + NW / 2)) $((NY + NH / 2))
quit
cmp -s "$STATE" "$E2E_DIR/state-before" || e2e_fail "the portable copy wrote the session file"
cache_sums | cmp -s - "$E2E_DIR/cache-before" || e2e_fail "the portable copy changed the installed copy's cache"
[ -s "$E2E_DIR/install/cache-portable/previous_canvas.png" ] || e2e_fail "the portable copy kept no canvas of its own"

rm "$STATE"
start_portable
e2e_key e
expect_tool_settings ERASER_SETTINGS
quit
[ ! -e "$STATE" ] || e2e_fail "the portable copy created the session file"
echo "PASS"
