#!/bin/bash
# Resizing keeps the window entirely painted and reports the new buffer size,
# both when the window shrinks and when it grows past its old capacity.
source "$(dirname "$0")/lib.sh"

e2e_start_all
for size in "900 500" "1400 900" "1 1" "1280 720"; do
    set -- $size
    before=$(e2e_output_lines)
    xdotool windowsize "$WIN" "$1" "$2" || e2e_fail "xdotool windowsize $size"
    e2e_wait_output "^event resized $1 $2 $1 $2\$" 3000 "$before"
    e2e_wait_filled
done

# Hiding the window (as minimizing does) reports nothing; showing it again
# reports one resize and paints it whole.
before=$(e2e_output_lines)
xdotool windowunmap --sync "$WIN" || e2e_fail "xdotool windowunmap"
e2e_settle
[ -z "$(e2e_events_after "$before" '^event resized')" ] || e2e_fail "hiding the window reported a resize"
xdotool windowmap --sync "$WIN" || e2e_fail "xdotool windowmap"
e2e_wait_output "^event resized 1280 720 1280 720\$" 3000 "$before"
e2e_wait_filled
e2e_settle
[ "$(e2e_events_after "$before" '^event resized' | wc -l)" = 1 ] || e2e_fail "showing the window reported more than one resize"
echo "PASS"
