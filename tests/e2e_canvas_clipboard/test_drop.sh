#!/bin/bash
# Two PNG files and a text file dropped together: each picture is imported in
# list order, the later replacing the earlier as the floating selection at the
# top-left of the visible canvas, and the text file is skipped. The drop point
# arrives in window coordinates.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/canvas_clip_lib.sh"

start_portable
e2e_check make "$D/first.png" 10 10 aa0000ff
e2e_check make "$D/second.png" 4 4 00aa00ff
printf 'not a picture' >"$D/notes.txt"
before=$(e2e_output_lines)
xh drop "$WIN" $((X + 400)) $((Y + 300)) \
    "file://$D/first.png"$'\r\n'"file://$D/notes.txt"$'\r\n'"file://$D/second.png"$'\r\n' >"$D/source.out" ||
    e2e_fail "drop helper failed: $(cat "$D/source.out")"
e2e_wait_output "^event drop $((X + 400)) $((Y + 300)) 3$" 3000 "$before"
e2e_park
e2e_wait_pixel $((X + 2)) $((Y + 2)) 0xff00aa00 "the second picture"
# The first picture went without being stamped into the canvas.
e2e_wait_pixel $((X + 7)) $((Y + 7)) 0xff$WHITE "where only the first picture was"
e2e_events_after "$before" "^Dropped file not imported \(2\): $E2E_DROPPED_PREFIX$D/notes.txt$" >/dev/null ||
    e2e_fail "the text file was not reported as skipped"
[ "$(e2e_events_after "$before" "^Dropped file not imported" | wc -l)" = 1 ] || e2e_fail "a picture was not imported"
e2e_quit 10000
echo "PASS"
