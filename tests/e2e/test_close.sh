#!/bin/bash
# Closing the window the way a window manager asks ends the program at once with 0.
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
e2e_start_pellimo
e2e_wait_window
xh close "$WIN" || e2e_fail "cannot send WM_DELETE_WINDOW"
e2e_wait_exit 1000
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE"
grep -q "^event closed$" "$OUT" || e2e_fail "no closed event"
echo "PASS"
