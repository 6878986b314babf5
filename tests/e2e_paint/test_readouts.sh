#!/bin/bash
# The read-outs under the canvas say what they show in one form: the zoom as
# a percentage at 1/2, 1, 2 and 8 times, the selection with its position and
# size named. The texts come from the read-out trace, the places from the
# layout trace; E2E_SHOTS keeps a screenshot of each zoom for a look.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy

e2e_start_xvfb
e2e_start_focused env PELLIMO_DEBUG=events,layout,readouts
e2e_find_canvas

readout_shown() {  # element, text, after line
    local got
    got=$(e2e_events_after "$3" "^readout $1 " | tail -n 1)
    [ "$got" = "readout $1 $2" ] || { E2E_WHY="the last is '${got:-none}'"; return 1; }
}
wait_readout() { e2e_poll 3000 "$1 does not read '$2'" readout_shown "$1" "$2" "$3"; }

# Clicks a zoom button and waits for the read-out to say $2; keeps a screenshot.
zoom_by() {  # button, text, shot name
    local mark
    mark=$(e2e_output_lines)
    e2e_click_node "$1"
    wait_readout CANVAS_ZOOM "$2" "$mark"
    e2e_settle
    e2e_shot "$E2E_DIR/$3.ppm"
}

mark=0
wait_readout CANVAS_ZOOM "100%" "$mark"
zoom_by CANVAS_ZOOM_MINUS "50%" zoom_half
zoom_by CANVAS_ZOOM_1_1 "100%" zoom_1
zoom_by CANVAS_ZOOM_PLUS "200%" zoom_2
zoom_by CANVAS_ZOOM_PLUS "300%" zoom_3
zoom_by CANVAS_ZOOM_PLUS "400%" zoom_4
zoom_by CANVAS_ZOOM_PLUS "600%" zoom_6
zoom_by CANVAS_ZOOM_PLUS "800%" zoom_8
# No other form ever appeared.
others=$(e2e_events_after 0 '^readout CANVAS_ZOOM ' | grep -Ev '^readout CANVAS_ZOOM [0-9]+(\.[0-9]*[1-9])?%$')
[ -z "$others" ] || e2e_fail "zoom read-outs of another form: $others"

# The read-out's room, fixed for its widest text, ends before the buttons.
e2e_node_rect CANVAS_ZOOM
readout_end=$((NX + NW))
e2e_node_rect CANVAS_ZOOM_1_1
[ "$readout_end" -le "$NX" ] || e2e_fail "the zoom read-out reaches under the 1:1 button"

zoom_by CANVAS_ZOOM_1_1 "100%" zoom_back
e2e_wait_canvas_at "$X" "$Y"
mark=$(e2e_output_lines)
e2e_key s
e2e_drag 1 $((X + 75)) $((Y + 265)) $((X + 200)) $((Y + 300)) $((X + 346)) $((Y + 416))
wait_readout SELECTION_RECT "Pos: 75, 265  Size: 272, 152" "$mark"
e2e_quit 10000
echo "PASS"
