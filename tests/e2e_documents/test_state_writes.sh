#!/bin/bash
# The session file under a slider drag and a typed value it cannot hold: a
# 40-step drag of the red slider replaces the file a few times at most (the
# replacements counted with strace), and a density typed as -5 is stored so
# that the next start still restores the window's place and the colours.
source "$(dirname "$0")/menu_lib.sh"
command -v strace >/dev/null || e2e_skip "strace is not installed"

STATE="$E2E_DIR/install/cache/pellimo.state"
TRACE="$E2E_DIR/trace"
geometry() { xdotool getwindowgeometry --shell "$WIN" | grep -E '^(X|Y|WIDTH|HEIGHT)=' | tr '\n' ' '; }
colour1() {
    e2e_node_rect BUTTON_COLOR1_RECT
    xh pixel "$WIN" $((NX + NW / 2)) $((NY + NH / 2))
}
# Every replacement of the file is a rename or a link onto its name.
replacements() { grep -E 'rename|link' "$TRACE" | grep -c 'pellimo\.state'; }

e2e_start_xvfb
start
xdotool windowmove "$WIN" 70 40 || e2e_fail "cannot move the window"
e2e_wait_file "$STATE"
traced() { grep -Eq '^TracerPid:[[:space:]]*[1-9]' "/proc/$PELLIMO_PID/status"; }
untraced() { ! traced; }
strace -f -qq -e trace=rename,renameat,renameat2,link,linkat -o "$TRACE" -p "$PELLIMO_PID" 2>/dev/null &
STRACE_PID=$!
E2E_PIDS+=("$STRACE_PID")
e2e_until 5000 traced || e2e_skip "strace cannot attach to the program here"

e2e_node_rect GRADIENT_RED
points=()
for ((k = 1; k <= 40; k++)); do points+=($((NX + k * NW / 41)) $((NY + NH / 2))); done
before=$(replacements)
e2e_drag 1 $((NX + 1)) $((NY + NH / 2)) "${points[@]}"
e2e_settle
after=$(replacements)
[ $((after - before)) -ge 1 ] || e2e_fail "the drag's colour was never written"
[ $((after - before)) -le 5 ] || e2e_fail "a 40-step drag replaced the state file $((after - before)) times"
red=$(colour1)
# Let go of the program: the leak checker of a sanitizer build cannot run under a tracer.
e2e_stop "$STRACE_PID"
e2e_until 5000 untraced || e2e_fail "strace did not let go of the program"

e2e_key a
e2e_wait_node INPUT_AIR_BRUSH_DENSITY
e2e_click_node INPUT_AIR_BRUSH_DENSITY
e2e_key ctrl+a
e2e_key minus 5
e2e_key Return
placed=$(geometry)
quit

start
[ "$(geometry)" = "$placed" ] || e2e_fail "the window's place was not kept: $(geometry), not $placed"
[ "$(colour1)" = "$red" ] || e2e_fail "Colour 1 was not kept: $(colour1), not $red"
grep -q 'values out of range' "$OUT" && e2e_fail "the state file was partly refused: $(grep 'out of range' "$OUT")"
quit
echo "PASS"
