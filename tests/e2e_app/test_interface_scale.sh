#!/bin/bash
# The interface scale: with the desktop's Xft.dpi at 192 the whole interface is
# laid out at twice the size (every node of the layout trace at twice its
# place and size) and drawn by whole pixels (each pixel of the plain
# interface a 2 x 2 block); ui_scale 1 in the settings keeps 1x on the same
# desktop, an Xft.dpi that is no number counts as 96, and without Xft.dpi the
# screen's own DPI (192 here) decides.
source "$(dirname "$0")/../e2e/lib.sh"

command -v xrdb >/dev/null || e2e_skip "xrdb is not installed"
E2E_XVFB_SIZE=2800x1600 E2E_XVFB_ARGS="-dpi 192" e2e_start_xvfb
e2e_install
rm "$E2E_DIR/install/config"
cp -r "$(dirname "$PELLIMO")/config" "$E2E_DIR/install/config"
SETTINGS="$E2E_DIR/install/config/settings.txt"

# The last complete layout pass, as "index element x y w h" lines.
last_pass() {
    awk '$1 == "layout" && $2 == 0 { n = 0 } $1 == "layout" { pass[n++] = $2 " " $3 " " $5 " " $6 " " $7 " " $8 }
         END { for (i = 0; i < n; i++) print pass[i] }' "$OUT"
}

# Runs the program with Xft.dpi $1 ("none": no such resource) and ui_scale $2
# until its root node is $3 ("w h"); keeps the layout pass as $4.pass and a
# screenshot as $4.ppm. Each run starts without a session file, as a first
# start does.
run_at() {
    if [ "$1" = none ]; then
        xrdb -remove || e2e_fail "xrdb cannot remove the resources"
    else
        printf 'Xft.dpi: %s\n' "$1" | xrdb -merge || e2e_fail "xrdb cannot set Xft.dpi"
    fi
    sed -i "s/^ui_scale .*/ui_scale $2/" "$SETTINGS"
    rm -f "$E2E_DIR/install/cache/"*
    e2e_start_pellimo env PELLIMO_DEBUG=events,layout
    e2e_wait_window
    e2e_move 5 5
    e2e_wait_output "^layout 0 NONE NONE 0 0 $3\$" 5000
    e2e_settle
    last_pass >"$E2E_DIR/$4.pass"
    e2e_shot "$E2E_DIR/$4.ppm"
    e2e_quit
}

grep -q '^ui_scale ' "$SETTINGS" || e2e_fail "settings.txt has no ui_scale line"
run_at 192 1 "1280 720" plain
run_at 192 auto "2560 1440" doubled
run_at nonsense auto "1280 720" broken
run_at none auto "2560 1440" screen

# Every node of the doubled pass is the plain one times two.
doubled=$(awk '{ print $1, $2, $3 * 2, $4 * 2, $5 * 2, $6 * 2 }' "$E2E_DIR/plain.pass")
if [ "$doubled" != "$(cat "$E2E_DIR/doubled.pass")" ]; then
    diff <(echo "$doubled") "$E2E_DIR/doubled.pass" | head -n 20 >&2
    e2e_fail "the layout at 192 dpi is not the plain layout doubled"
fi
[ "$(wc -l <"$E2E_DIR/doubled.pass")" -gt 100 ] || e2e_fail "the layout pass is too short to tell"
cmp -s "$E2E_DIR/plain.pass" "$E2E_DIR/broken.pass" || e2e_fail "a broken Xft.dpi did not give the plain layout"
cmp -s "$E2E_DIR/doubled.pass" "$E2E_DIR/screen.pass" || e2e_fail "the screen's 192 dpi did not give the doubled layout"

# The top bar and the tool column, text and icons: whole-pixel blocks of the
# plain drawing. Their gradients shade a little differently over twice the rows.
read -r _ _ bar_x bar_y bar_w bar_h < <(grep ' WINDOW_TOP_BAR ' "$E2E_DIR/plain.pass")
e2e_check scaled "$E2E_DIR/plain.ppm" "$E2E_DIR/doubled.ppm" "$bar_x" "$bar_y" "$bar_w" "$bar_h" 2 6 ||
    e2e_fail "the top bar at 2x is not the 1x one in whole pixels"
read -r _ _ tools_x tools_y _ _ < <(grep ' TOOL_BRUSH ' "$E2E_DIR/plain.pass")
e2e_check scaled "$E2E_DIR/plain.ppm" "$E2E_DIR/doubled.ppm" "$tools_x" "$tools_y" 50 180 2 6 ||
    e2e_fail "the tool buttons at 2x are not the 1x ones in whole pixels"
echo "PASS"
