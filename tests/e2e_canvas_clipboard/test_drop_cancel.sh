#!/bin/bash
# A drop of 20 large pictures is read one after another while the window goes
# on answering: the top bar counts them ("Opening 3 of 20: NAME..."), and Esc
# cancels the rest, saying how many were left; nothing is counted after it.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/canvas_clip_lib.sh"
command -v convert >/dev/null || e2e_skip "convert makes the pictures"

start_portable
# Noise does not compress: each file takes a moment to read and decode.
convert -size 2000x2000 xc: +noise Random "$D/noise.png" || e2e_fail "convert could not make the picture"
list=""
for i in $(seq 1 20); do
    ln -s noise.png "$D/noise$i.png"
    list+="file://$D/noise$i.png"$'\r\n'
done
before=$(e2e_output_lines)
xh drop "$WIN" $((X + 400)) $((Y + 300)) "$list" >"$D/source.out" || e2e_fail "drop helper failed: $(cat "$D/source.out")"
e2e_wait_output "^event drop .* 20$" 3000 "$before"
e2e_wait_output "^Opening 2 of 20: noise2.png\.\.\.$" 10000 "$before"
started=$(e2e_now_ms)
e2e_settle
took=$(($(e2e_now_ms) - started))
[ "$took" -lt $((500 * E2E_TIME_SCALE)) ] || e2e_fail "the window took $took ms to answer while importing"
e2e_key Escape
e2e_wait_output "^[0-9]+ dropped files cancelled$" 5000 "$before"
cancelled=$(e2e_events_after "$before" "^[0-9]+ dropped files cancelled$" | head -1 | cut -d' ' -f1)
[ "$cancelled" -ge 1 ] && [ "$cancelled" -le 19 ] || e2e_fail "$cancelled files cancelled"
at=$(grep -n -E "^[0-9]+ dropped files cancelled$" "$OUT" | tail -1 | cut -d: -f1)
e2e_settle
e2e_events_after "$at" "^Opening " && e2e_fail "the import went on after Esc"
echo "$cancelled of 20 files cancelled; pings answered in $took ms while importing"
e2e_quit 10000
echo "PASS"
