#!/bin/bash
# Transfers larger than one request go by INCR: a bitmap the size of a
# 4000 x 3000 picture arrives whole in both directions and to two readers at
# once; a reader that stops taking chunks is given up on after 10 s; an owner that falls silent after announcing INCR is given up on, and
# one that sends for ever is cut off at the 512 MiB limit.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/clip_lib.sh"

e2e_start_xvfb
make_samples
head -c $((4000 * 3000 * 4 + 122)) /dev/urandom >"$D/big.bmp"

CLIP_PUT="image/bmp=$D/big.bmp" e2e_start_pellimo
e2e_wait_output "^clip ready"
timeout $((60 * E2E_TIME_SCALE)) xclip -selection clipboard -t image/bmp -o >"$D/one" &
first=$!
timeout $((60 * E2E_TIME_SCALE)) xclip -selection clipboard -t image/bmp -o >"$D/two" &
second=$!
wait "$first" || e2e_fail "first reader failed"
wait "$second" || e2e_fail "second reader failed"
cmp -s "$D/one" "$D/big.bmp" || e2e_fail "first reader's copy differs ($(stat -c %s "$D/one") bytes)"
cmp -s "$D/two" "$D/big.bmp" || e2e_fail "second reader's copy differs ($(stat -c %s "$D/two") bytes)"
# A reader that never takes its chunks is given up on after 10 s of silence,
# with nothing else happening to wake the program, which then still serves.
before=$(e2e_output_lines)
start_peer staller stall-reader image/bmp
wait_peer staller .
[ "$(cat "$D/staller.out")" = incr ] || e2e_fail "the stalled reader got $(cat "$D/staller.out")"
e2e_wait_output "a reader stopped taking its data; transfer abandoned" 15000 "$before"
e2e_stop "$PEER"
xclip_get image/bmp
cmp -s "$D/xgot" "$D/big.bmp" || e2e_fail "no whole copy after a stalled reader"
kill -0 "$PELLIMO_PID" 2>/dev/null || e2e_fail "the probe ended"
e2e_stop "$PELLIMO_PID"

e2e_xclip_own application/x-pellimo-test "$D/big.bmp"
result=$(probe_get application/x-pellimo-test)
[ "$result" = "got $(stat -c %s "$D/big.bmp")" ] || e2e_fail "incoming INCR: $result"
cmp -s "$D/got" "$D/big.bmp" || e2e_fail "incoming INCR data differs"
e2e_stop "$OWNER"

for mode in incr-silent incr-endless; do
    start_peer owner bad-owner "$mode" image/png
    wait_peer owner owning
    result=$(probe_get png)
    case $mode in
    incr-silent) want="the owner did not answer in time" ;;
    incr-endless) want="the data passed its size limit" ;;
    esac
    [ "$result" = "Clipboard: $want; read abandoned"$'\ngot nothing' ] || e2e_fail "$mode: $result"
    e2e_stop "$PEER"
done
echo "PASS"
