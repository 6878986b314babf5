#!/bin/bash
# The window appears promptly, painted entirely in the background
# colour, edges included, and presented through shared memory.
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
started=$(e2e_now_ms)
e2e_start_pellimo
e2e_wait_window 1000
e2e_wait_filled "$BACKGROUND" $((1000 - ($(e2e_now_ms) - started)))

read -r width height < <(xh size "$WIN")
[ "$width" = 1280 ] && [ "$height" = 720 ] || e2e_fail "client size ${width}x${height}"
for point in "0 0" "0 $((height - 1))" "$((width - 1)) 0" "$((width - 1)) $((height - 1))" "0 360" "640 360"; do
    e2e_expect_pixel $point "$BACKGROUND"
done
# Centred on the only monitor: 1280x720 in 1280x800 leaves 40 rows above.
geometry=$(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
[ "$geometry" = "0 40" ] || e2e_fail "window at $geometry, expected 0 40"
grep -q "MIT-SHM refused" "$OUT" && e2e_fail "shared memory was refused on a local server"

# What a window manager reads and asks.
xprop -id "$WIN" WM_CLASS | grep -qF 'WM_CLASS(STRING) = "pellimo", "Pellimo"' || e2e_fail "WM_CLASS: $(xprop -id "$WIN" WM_CLASS)"
xprop -id "$WIN" WM_PROTOCOLS | grep -q "WM_DELETE_WINDOW, _NET_WM_PING" || e2e_fail "protocols: $(xprop -id "$WIN" WM_PROTOCOLS)"
xprop -id "$WIN" -f XdndAware 32c XdndAware | grep -q "= 5$" || e2e_fail "XdndAware: $(xprop -id "$WIN" -f XdndAware 32c XdndAware)"
[ "$(xh ping "$WIN")" = pong ] || e2e_fail "the window does not answer pings"

# Uncovered parts are presented again from the back buffer.
xh cover "$WIN" || e2e_fail "cannot cover the window"
e2e_wait_filled
echo "PASS"
