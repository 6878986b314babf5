#!/bin/bash
# A paste waiting for an owner that never answers keeps the window answering
# the window manager's pings, leaves input queued (it reaches the program in
# order once the paste has given up, never in the middle of it), and gives up
# after a few seconds.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/clip_lib.sh"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"

e2e_start_xvfb
start_peer owner bad-owner silent image/png
wait_peer owner owning
CLIP_GET_ON_KEY=png e2e_start_pellimo
e2e_wait_window
e2e_wait_output "^clip ready"
e2e_focus
e2e_key a
e2e_wait_output "^reading"
[ "$(xh ping "$WIN")" = pong ] || e2e_fail "no answer to a ping while the paste waits"
e2e_key b
# Answered pings show the key has arrived and waits in the queue.
e2e_settle
grep -q "^key 66" "$OUT" && e2e_fail "a key reached the program in the middle of the paste"
e2e_wait_output "^read done" 10000
after_read=$(grep -n "^read done" "$OUT" | cut -d: -f1)
e2e_wait_output "^key 66 2" 2000 "$after_read"
grep -q "^got nothing" "$OUT" || e2e_fail "the paste did not give up cleanly"
echo "PASS"
