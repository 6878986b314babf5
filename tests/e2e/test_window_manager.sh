#!/bin/bash
# Under a window manager that reparents the window into a frame (openbox):
# three restarts leave the window where it was, and at its minimum size, which
# the size hints give, the controls keep clear of each other inside the window.
source "$(dirname "$0")/lib.sh"
command -v openbox >/dev/null || e2e_skip "openbox is not installed"
command -v xwininfo >/dev/null || e2e_skip "xwininfo is not installed"

e2e_start_xvfb
openbox --sm-disable >"$E2E_DIR/openbox.log" 2>&1 &
E2E_PIDS+=($!)
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
e2e_poll 10000 "openbox did not start" wm_running

# The client area's place on the screen, once the frame is around it.
framed() { xprop -id "$WIN" _NET_FRAME_EXTENTS 2>/dev/null | grep -q ' = '; }
client_place() {
    xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF} END {print x, y}'
}
start() {
    e2e_start_pellimo env PELLIMO_DEBUG=events,layout
    e2e_wait_window
    e2e_poll 5000 "the window manager did not frame the window" framed
    e2e_wait_node CANVAS
}

# The window manager may still move a new window a moment after framing it
# (openbox keeps the frame on the screen): a place counts once it holds.
steady_place() {
    local a b
    a=$(client_place) && e2e_settle_wm && b=$(client_place) && [ "$a" = "$b" ] && PLACE=$a
}
e2e_settle_wm() { xprop -root _NET_ACTIVE_WINDOW >/dev/null 2>&1; }
place_is() { steady_place && [ "$PLACE" = "$1" ] || { E2E_WHY="it is at ${PLACE:-?}"; return 1; }; }

start
e2e_poll 3000 "the window does not hold still" steady_place
first=$PLACE
for run in 1 2 3; do
    e2e_quit 5000
    start
    e2e_poll 3000 "restart $run did not bring the window back to $first" place_is "$first"
done

# The minimum size is in the size hints, and the window manager keeps to it.
read -r min_w min_h < <(xprop -id "$WIN" WM_NORMAL_HINTS |
    awk '/minimum size/ {sub(/.*size: /, ""); print $1, $3}')
[ -n "$min_w" ] && [ "$min_w" -ge 600 ] && [ "$min_h" -ge 400 ] || e2e_fail "no usable minimum size: '$min_w' '$min_h'"
before=$(e2e_output_lines)
xdotool windowsize "$WIN" 200 150 || e2e_fail "xdotool windowsize"
e2e_wait_output "^layout 0 NONE NONE 0 0 $min_w $min_h\$" 5000 "$before"

# Every control and the canvas of the last layout pass, none over another and
# all inside the window.
last=$(grep -n '^layout 0 ' "$OUT" | tail -n 1 | cut -d: -f1)
tail -n +"$last" "$OUT" | awk -v W="$min_w" -v H="$min_h" '
    /^layout / && $4 ~ /^(TOGGLE|BUTTON|INPUT|CHECKBOX|GRADIENT|SWATCH_LIST|TOP_INFO|CANVAS)$/ {
        n++; name[n] = $3; x[n] = $5; y[n] = $6; w[n] = $7; h[n] = $8
    }
    END {
        bad = 0
        for (i = 1; i <= n; i++) {
            if (x[i] < 0 || y[i] < 0 || x[i] + w[i] > W || y[i] + h[i] > H) { print "outside: " name[i]; bad = 1 }
            for (j = i + 1; j <= n; j++)
                if (x[i] < x[j] + w[j] && x[j] < x[i] + w[i] && y[i] < y[j] + h[j] && y[j] < y[i] + h[i]) {
                    print "overlap: " name[i] " " name[j]; bad = 1
                }
        }
        if (n < 20) { print "only " n " controls laid out"; bad = 1 }
        exit bad
    }' >"$E2E_DIR/overlaps" || e2e_fail "at ${min_w}x$min_h: $(head -n 5 "$E2E_DIR/overlaps")"

e2e_quit 5000
echo "PASS"
