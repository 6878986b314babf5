#!/bin/bash
# Saves killed with SIGKILL at random moments leave the old file or the new
# one and nothing else in the folder; a start after a killed run removes the
# partial temporary files a killed writer left in cache/.
source "$(dirname "$0")/menu_lib.sh"
PICS="$E2E_DIR/saves"
mkdir -p "$PICS"

# Large enough that encoding it takes a while, so that kills land mid-save.
"$CONVERT" -size 2400x1600 xc: +noise Random -depth 8 "$PICS/big.png" || e2e_fail "convert could not make the picture"
"$CONVERT" "$PICS/big.png" RGBA:"$E2E_DIR/big.rgba"

cp "$PICS/big.png" "$E2E_DIR/last.png"
rewritten=0
e2e_start_xvfb
for kill_number in 1 2 3 4 5; do
    start_on big.png
    expect_title "Pellimo  |  0.5.1  |  big.png"
    e2e_focus
    mark=$(e2e_output_lines)
    e2e_key ctrl+s
    e2e_wait_output "^event key 1 83$" 3000 "$mark"
    # The moment of the kill, somewhere in the save or just after it.
    sleep "0.$((RANDOM % 8))$((RANDOM % 10))"
    kill -KILL "$PELLIMO_PID"
    wait "$PELLIMO_PID" 2>/dev/null
    e2e_forget_pid "$PELLIMO_PID"
    left=$(ls -A "$PICS")
    [ "$left" = big.png ] || e2e_fail "kill $kill_number left: $left"
    cmp -s <("$CONVERT" "$PICS/big.png" RGBA:-) "$E2E_DIR/big.rgba" ||
        e2e_fail "kill $kill_number: big.png is neither the old file nor the new one"
    cmp -s "$PICS/big.png" "$E2E_DIR/last.png" || rewritten=$((rewritten + 1))
    cp "$PICS/big.png" "$E2E_DIR/last.png"
done

echo "$rewritten of 5 killed saves had put the new file in place"

# What a writer killed between naming its file and renaming it would leave.
cache="$E2E_DIR/install/cache"
sh -c 'exit 0' &
ended=$!
wait "$ended"
printf 'partial' >"$cache/previous_canvas.bmp.$ended-2.tmp"
start_on big.png
expect_title "Pellimo  |  0.5.1  |  big.png"
e2e_settle
[ ! -e "$cache/previous_canvas.bmp.$ended-2.tmp" ] || e2e_fail "the stale temporary file is still in cache/"
quit
