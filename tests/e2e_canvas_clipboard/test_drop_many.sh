#!/bin/bash
# A drop of 40 names: a sparse 1 GiB file, 19 GIFs of 16384 x 16384 pixels
# with one LZW code each and 20 small pictures. The first 32 are imported in
# order (the big file refused by its size unread, the GIFs as cut short), the
# window keeps answering, and the top bar names the first failure and counts
# the rest.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/canvas_clip_lib.sh"

start_portable
truncate -s 1G "$D/huge.png" || e2e_skip "no sparse files here"
list="file://$D/huge.png"$'\r\n'
for i in $(seq -w 1 19); do
    printf 'GIF89a\0\100\0\100\200\0\0\0\0\0\377\377\377,\0\0\0\0\0\100\0\100\0\2\2\114\1\0;' >"$D/bomb$i.gif"
    list+="file://$D/bomb$i.gif"$'\r\n'
done
[ "$(wc -c <"$D/bomb01.gif")" = 35 ] || e2e_fail "the GIF is not 35 bytes"
for i in $(seq -w 1 20); do
    e2e_check make "$D/pic$i.png" 4 4 00aa00ff
    list+="file://$D/pic$i.png"$'\r\n'
done
before=$(e2e_output_lines)
started=$(e2e_now_ms)
xh drop "$WIN" $((X + 400)) $((Y + 300)) "$list" >"$D/source.out" || e2e_fail "drop helper failed: $(cat "$D/source.out")"
e2e_wait_output "^event drop .* 40$" 3000 "$before"
e2e_settle
took=$(($(e2e_now_ms) - started))
[ "$took" -lt $((2000 * E2E_TIME_SCALE)) ] || e2e_fail "the window did not answer for $took ms"
e2e_wait_output "^Dropped file not imported \(8\): $D/huge.png \(19 more failed\); 8 dropped files left out: a drop brings in at most 32$" 3000 "$before"
[ "$(e2e_events_after "$before" "^Dropped file not imported \(6\): $D/bomb[0-9]+.gif$" | wc -l)" = 19 ] ||
    e2e_fail "not every GIF was refused as cut short"
e2e_quit 10000
echo "PASS"
