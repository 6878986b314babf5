#!/bin/bash
# A paste that gets nothing usable says why in the top bar: an owner that
# never answers, and a PNG on the clipboard that is no picture.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/canvas_clip_lib.sh"

start_portable
ASAN_OPTIONS=detect_leaks=0 "$XHELPER" bad-owner silent image/png >"$D/owner.out" &
owner=$!
E2E_PIDS+=("$owner")
e2e_poll 5000 "the silent owner is not ready" grep -q owning "$D/owner.out"
before=$(e2e_output_lines)
e2e_key ctrl+v
e2e_wait_output "^Could not paste: the program holding the clipboard did not hand it over in time$" 30000 "$before"
e2e_stop "$owner"

printf '\211PNG\r\n\032\nnonsense' >"$D/bad.png"
e2e_xclip_own image/png "$D/bad.png"
before=$(e2e_output_lines)
e2e_key ctrl+v
e2e_wait_output "^Could not paste: the clipboard's data was malformed or did not fit in memory$" 5000 "$before"
e2e_quit 10000
echo "PASS"
