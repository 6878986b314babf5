#!/bin/bash
# In a separate IPC namespace the server cannot attach the shared segment; the
# window is then presented through XPutImage, fully, before and after resizes.
source "$(dirname "$0")/lib.sh"

unshare --ipc true 2>/dev/null || e2e_skip "unshare --ipc is not permitted here"
e2e_start_all unshare --ipc
grep -q "MIT-SHM refused" "$OUT" || e2e_fail "shared memory was not refused; the test proves nothing"
e2e_expect_pixel 0 0 "$BACKGROUND"
for size in "700 300" "1300 790"; do
    set -- $size
    before=$(e2e_output_lines)
    xdotool windowsize "$WIN" "$1" "$2" || e2e_fail "xdotool windowsize $size"
    e2e_wait_output "^event resized $1 $2 $1 $2\$" 3000 "$before"
    e2e_wait_filled
done
echo "PASS"
