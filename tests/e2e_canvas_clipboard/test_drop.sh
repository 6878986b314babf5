#!/bin/bash
# Two PNG files and a text file dropped together: each picture is imported in
# list order, the later replacing the earlier as the floating selection with
# its top-left at the drop point, and the text file is skipped. The drop point
# arrives in window coordinates. A drop near the canvas's corner keeps the
# whole picture inside the view.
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
e2e_wait_pixel $((X + 402)) $((Y + 302)) 0xff00aa00 "the second picture"
e2e_wait_pixel $((X + 401)) $((Y + 301)) 0xff00aa00 "the second picture's top-left"
e2e_wait_pixel $((X + 2)) $((Y + 2)) 0xff$WHITE "the canvas's top-left"
# The first picture went without being stamped into the canvas.
e2e_wait_pixel $((X + 407)) $((Y + 307)) 0xff$WHITE "where only the first picture was"
e2e_events_after "$before" "^Dropped file not imported \(2\): $E2E_DROPPED_PREFIX$D/notes.txt$" >/dev/null ||
    e2e_fail "the text file was not reported as skipped"
[ "$(e2e_events_after "$before" "^Dropped file not imported" | wc -l)" = 1 ] || e2e_fail "a picture was not imported"

# Dropped on the canvas's last pixel, the picture moves in until all of it shows.
before=$(e2e_output_lines)
xh drop "$WIN" $((X + 799)) $((Y + 599)) "file://$D/first.png"$'\r\n' >"$D/source.out" ||
    e2e_fail "drop helper failed: $(cat "$D/source.out")"
e2e_wait_output "^event drop $((X + 799)) $((Y + 599)) 1$" 3000 "$before"
e2e_park
e2e_wait_shot corner expect $((X + 791)) $((Y + 591)) 8 8 aa0000
# Clear of the floating picture's top-left handle, which takes 783 to 789.
e2e_check expect "$E2E_DIR/corner.ppm" $((X + 772)) $((Y + 572)) 10 10 $WHITE || e2e_fail "the picture is not at the corner"
e2e_quit 10000
echo "PASS"
