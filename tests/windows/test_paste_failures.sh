#!/bin/bash
# A paste under Windows that gets nothing usable says why in the top bar:
# another program holds the clipboard open past every attempt, and a PNG that
# xclip puts on the X clipboard (Wine's "PNG" format) is no picture.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/../e2e_canvas_clipboard/canvas_clip_lib.sh"
: "${CLIPBOARD_PROBE:?CLIPBOARD_PROBE must name the clipboard probe}"

start_portable
wine "$CLIPBOARD_PROBE" hold >"$D/holder.out" 2>/dev/null &
holder=$!
E2E_PIDS+=("$holder")
e2e_poll 10000 "the holder did not open the clipboard" grep -q holding "$D/holder.out"
before=$(e2e_output_lines)
e2e_key ctrl+v
e2e_wait_output "^Could not paste: the program holding the clipboard did not hand it over in time$" 10000 "$before"
e2e_stop "$holder"

printf '\211PNG\r\n\032\nnonsense' >"$D/bad.png"
e2e_xclip_own image/png "$D/bad.png"
before=$(e2e_output_lines)
e2e_poll 5000 "the bad PNG is not offered" e2e_clip_offers image/png
e2e_key ctrl+v
e2e_wait_output "^Could not paste: the clipboard's data was malformed or did not fit in memory$" 10000 "$before"
e2e_quit 10000
echo "PASS"
