#!/bin/bash
# With a desktop portal on the session bus, Open and Save as use its chooser
# (a stand-in here, on a private bus): the window is its parent, the proposed
# name goes with Save as, and the chosen file is opened or written. An answer
# that names no local file chooses nothing, and without the portal the dialog
# programs take over at once.
source "$(dirname "$0")/menu_lib.sh"
command -v dbus-daemon >/dev/null || e2e_skip "dbus-daemon is not installed"
/usr/bin/python3 -c "import dbus, gi" 2>/dev/null || e2e_skip "python3-dbus or python3-gi is not installed"

read -r address daemon_pid < <(dbus-daemon --session --fork --print-address=1 --print-pid=1 | tr '\n' ' ')
[ -n "$address" ] || e2e_fail "no private session bus"
E2E_PIDS+=("$daemon_pid")
export PORTAL_ANSWER="$E2E_DIR/portal-answer" PORTAL_LOG="$E2E_DIR/portal-log" PORTAL_READY="$E2E_DIR/portal-ready"
DBUS_SESSION_BUS_ADDRESS="$address" /usr/bin/python3 "$(dirname "$0")/portal_standin.py" 2>"$E2E_DIR/portal.err" &
portal_pid=$!
E2E_PIDS+=("$portal_pid")
e2e_poll 10000 "the stand-in portal did not start: $(cat "$E2E_DIR/portal.err" 2>/dev/null)" test -e "$PORTAL_READY"

e2e_start_xvfb
start env DBUS_SESSION_BUS_ADDRESS="$address"
printf 'file://%s\n' "${PICS// /%20}/cat.png" >"$PORTAL_ANSWER"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  cat.png"
expect_picture 15000 15000
[ ! -e "$ARGS" ] || e2e_fail "zenity was asked as well: $(cat "$ARGS")"
window=$(printf 'x11:%x' "$WIN")
grep -q "^OpenFile $window modal=1" "$PORTAL_LOG" || e2e_fail "not an open request from the window: $(cat "$PORTAL_LOG")"

# Save as proposes the document's name and writes where the portal says.
printf 'file://%s\n' "${PICS// /%20}/copy.png" >"$PORTAL_ANSWER"
e2e_key ctrl+shift+s
e2e_poll 3000 "Save as wrote nothing" test -s "$PICS/copy.png"
grep -q "^SaveFile $window current_name=cat.png" "$PORTAL_LOG" ||
    e2e_fail "not a save request proposing cat.png: $(cat "$PORTAL_LOG")"

# A URI that names no local file opens nothing.
printf 'https://example.org/dog.png\n' >"$PORTAL_ANSWER"
mark=$(e2e_output_lines)
e2e_key ctrl+o
e2e_wait_output "answer was not a usable path" 3000 "$mark"
expect_title "Pellimo  |  0.5.1  |  copy.png"

# Without the portal, zenity answers, with no wait for the portal.
kill "$portal_pid"
wait "$portal_pid" 2>/dev/null
e2e_forget_pid "$portal_pid"
"$CONVERT" -size 30x20 xc:'#3a7bd5' "$PICS/small.png" || e2e_fail "convert"
answer "$PICS/small.png"
started=$(date +%s%N)
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  small.png"
grep -qx -- "--file-selection" "$ARGS" || e2e_fail "zenity was not asked: $(cat "$ARGS" 2>/dev/null)"
elapsed_ms=$((($(date +%s%N) - started) / 1000000))
[ "$elapsed_ms" -lt $((1500 * E2E_TIME_SCALE)) ] || e2e_fail "the fallback took $elapsed_ms ms"
quit
echo "PASS"
