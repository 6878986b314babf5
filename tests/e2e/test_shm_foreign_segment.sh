#!/bin/bash
# A program in its own IPC namespace may create a segment whose id the server
# finds in its namespace too, belonging to someone else. The attach then
# "succeeds" on the wrong memory; Pellimo must notice and use XPutImage.
source "$(dirname "$0")/lib.sh"

unshare --ipc sh -c 'echo 7 >/proc/sys/kernel/shm_next_id' 2>/dev/null ||
    e2e_skip "cannot choose segment ids in a new IPC namespace here"
e2e_start_all
# The first program's segment: its id is the inode column of the SYSV mapping.
foreign=$(awk '/SYSV/ {print $5; exit}' "/proc/$PELLIMO_PID/maps")
[ -n "$foreign" ] || e2e_fail "the first program maps no shared segment"

OUT="$E2E_DIR/second.out"
e2e_start_pellimo unshare --ipc sh -c "echo $foreign >/proc/sys/kernel/shm_next_id && exec \"\$0\""
e2e_wait_window
e2e_wait_filled
grep -q "MIT-SHM refused" "$OUT" || e2e_fail "the foreign segment $foreign was taken for ours"
echo "PASS"
