#!/bin/bash
# Saving a 6000 x 4000 PNG takes seconds: meanwhile the window keeps
# answering (a key pressed during the save reaches the program while the
# save runs, as its event trace shows), the top bar says the file is being
# saved, and the file written is the whole picture.
source "$(dirname "$0")/menu_lib.sh"

# Noise, so that the encoder has work to do; BMP, so making it is quick.
head -c $((6000 * 4000 * 3)) /dev/urandom | "$CONVERT" -size 6000x4000 -depth 8 rgb:- "$PICS/big.bmp" ||
    e2e_fail "convert could not make the picture"

e2e_start_xvfb
start
answer "$PICS/big.bmp"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  big.bmp"
e2e_node_rect FILE_NAME
name_width=$NW

saving_shown() {
    e2e_node_placed FILE_NAME 1 "$before" && [ "$NW" != "$name_width" ] || { E2E_WHY="FILE_NAME is ${NW:-?} wide"; return 1; }
}
answer "$PICS/big-out.png"
before=$(e2e_output_lines)
e2e_key ctrl+shift+s
e2e_poll 5000 "the save said nothing in the top bar" saving_shown
e2e_shot "$E2E_DIR/saving.ppm"
[ -e "$PICS/big-out.png" ] && e2e_fail "the save ended before the test could press a key"

# A key while the encoder works: traced while the save still runs (the file
# is not there yet), well before the seconds the save takes; the bound leaves
# room for a loaded machine, the order is what shows the window answering.
keyed=$(e2e_output_lines)
sent=$(e2e_now_ms)
e2e_key x
e2e_wait_output '^event key 2 88' 3000 "$keyed"
took=$(($(e2e_now_ms) - sent))
[ "$took" -le $((500 * E2E_TIME_SCALE)) ] || e2e_fail "the key took $took ms to reach the program"
[ -e "$PICS/big-out.png" ] && e2e_fail "the save ended before the key was answered; no test of the wait"

e2e_poll 120000 "big-out.png was not written" test -s "$PICS/big-out.png"
expect_title "Pellimo  |  0.5.1  |  big-out.png"
[ "$("$CONVERT" "$PICS/big-out.png" -format '%wx%h' info:)" = 6000x4000 ] || e2e_fail "the saved picture is not whole"
cmp -s <("$CONVERT" "$PICS/big-out.png" rgb:-) <("$CONVERT" "$PICS/big.bmp" rgb:-) || e2e_fail "the saved pixels differ"
echo "PASS"
