#!/bin/bash
# The platform on its own (PELLIMO is the probe here): a wished position and size
# are kept, always on top is asked for before mapping, too small sizes become
# 1 x 1, and a title that is not valid UTF-8 or longer than 511 UTF-16 units
# shows empty while one that fits shows whole; the DPI comes from Xft.dpi, or
# without one from the screen's size in millimetres (Xvfb's is 100 dpi).
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
probe() {  # wish, title; leaves WIN set and the probe running
    PROBE_WISH=$1 PROBE_TITLE=$2 e2e_start_pellimo
    e2e_wait_window
    e2e_wait_output "^probe ready"
}
close_probe() {
    xh close "$WIN"
    e2e_wait_exit
    [ "$EXIT_CODE" = 0 ] || e2e_fail "probe exit code $EXIT_CODE"
}

probe "100 50 300 200 1" "Ünïcødé ✓"
read -r x y < <(xwininfo -id "$WIN" | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF} END {print x, y}')
[ "$x $y $(xh size "$WIN")" = "100 50 300 200" ] || e2e_fail "placed at $x $y $(xh size "$WIN")"
grep -q "^probe ready 100 50 300 200 dpi 104$" "$OUT" || e2e_fail "record: $(grep probe "$OUT")"
xprop -id "$WIN" _NET_WM_STATE | grep -q "_NET_WM_STATE_ABOVE" || e2e_fail "not asked to stay on top"
[ "$(xh title "$WIN")" = "Ünïcødé ✓" ] || e2e_fail "title '$(xh title "$WIN")'"
close_probe

long511=$(printf 'é%.0s' $(seq 511))
probe "min min 0 -5 0" "$long511"
[ "$(xh size "$WIN")" = "1 1" ] || e2e_fail "size $(xh size "$WIN") for a wish of 0 x -5"
xprop -id "$WIN" _NET_WM_STATE | grep -q "_NET_WM_STATE_ABOVE" && e2e_fail "on top without being asked"
[ "$(xh title "$WIN")" = "$long511" ] || e2e_fail "a title of 511 units did not show whole"
close_probe

for case in $'Xft.antialias:\t1\nXft.dpi:\t144\n 150' $'Xft.dpi: 120.5\n 125' $'Xft.dpi:\t9999999999\n 100' $'XXft.dpi: 144\n 104'; do
    xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "${case% *}" || e2e_fail "cannot set resources"
    probe "10 10 50 50 0" ""
    grep -q "dpi ${case##* }$" "$OUT" || e2e_fail "resources '${case% *}' gave $(grep probe "$OUT")"
    close_probe
done

for title in "$long511"é $'bad \xff byte' $'overlong \xc0\xaf' $'cut \xe2\x82'; do
    probe "10 10 50 50 0" "$title"
    shown=$(xh title "$WIN") || e2e_fail "no title property"
    [ -z "$shown" ] || e2e_fail "title '$shown' should show empty"
    close_probe
done
echo "PASS"
