#!/bin/bash
# The XDND target: two dropped files arrive as one event with both paths in
# order at the drop point; names on another machine, with %00 or without a path
# are refused (the drop is then reported as not accepted); ten thousand names
# are cut off at the limit.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/clip_lib.sh"

e2e_start_xvfb
e2e_start_pellimo
e2e_wait_window
e2e_wait_output "^clip ready"

drop_and_wait() {  # x y list; the source's lines in $D/source.out
    local before
    before=$(e2e_output_lines)
    xh drop "$WIN" "$1" "$2" "$3" >"$D/source.out" || e2e_fail "drop helper failed: $(cat "$D/source.out")"
    e2e_wait_output "^drop " 3000 "$before"
    DROPPED=$(tail -n +"$((before + 1))" "$OUT")
}

drop_and_wait 30 40 $'file:///tmp/one%20a.png\r\nfile://localhost/tmp/two.png\r\n'
[ "$DROPPED" = $'drop 30 40 2\npath /tmp/one a.png\npath /tmp/two.png' ] || e2e_fail "two files: $DROPPED"
[ "$(cat "$D/source.out")" = $'status 1\nfinished 1' ] || e2e_fail "source saw: $(cat "$D/source.out")"

drop_and_wait 5 6 $'file://far/x.png\r\nfile:///tmp/a%00b.png\r\nfile://\r\n'
[ "$DROPPED" = "drop 5 6 0" ] || e2e_fail "hostile names: $DROPPED"
[ "$(cat "$D/source.out")" = $'status 1\nfinished 0' ] || e2e_fail "refused drop reported as $(cat "$D/source.out")"

for i in $(seq 0 9999); do printf 'file:///tmp/f%d.png\r\n' "$i"; done >"$D/many.txt"
drop_and_wait 1 1 "@$D/many.txt"
[ "$(echo "$DROPPED" | head -n 1)" = "drop 1 1 1024" ] || e2e_fail "ten thousand names: $(echo "$DROPPED" | head -n 1)"
[ "$(echo "$DROPPED" | tail -n 1)" = "path /tmp/f1023.png" ] || e2e_fail "last kept name: $(echo "$DROPPED" | tail -n 1)"
kill -0 "$PELLIMO_PID" 2>/dev/null || e2e_fail "the probe ended"
echo "PASS"
