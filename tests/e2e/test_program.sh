#!/bin/bash
# The program's window appears within a second with its title and its interface
# drawn (the top bar's border row runs along the top edge).
source "$(dirname "$0")/lib.sh"

e2e_start_xvfb
e2e_start_pellimo
e2e_wait_window 1000
title=$(xh title "$WIN") || e2e_fail "no title"
[ "$title" = "Pellimo  |  0.5.1" ] || e2e_fail "title is '$title'"
read -r width height < <(xh size "$WIN")
[ "$width" = 1280 ] && [ "$height" = 720 ] || e2e_fail "client size ${width}x${height}"
e2e_wait_pixel 640 0 0xff9faec2 "no top bar" 2000
echo "PASS"
