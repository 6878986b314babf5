#!/bin/bash
# A plug-in that writes through a null pointer brings pellimo.exe down: the
# exception guard says which exception it was in one line, and the canvas
# painted before is kept in cache\ for the next start to recover.
source "$(dirname "$0")/../e2e/lib.sh"
: "${CRASH_PLUGIN:?CRASH_PLUGIN must name the crashing plug-in DLL}"

# An installation whose plug-ins are the built ones and the crashing one.
install="$E2E_DIR/install" built=$(dirname "$PELLIMO")
mkdir -p "$install/cache" "$install/plugins/crash"
cp "$PELLIMO" "$install/"
ln -s "$built/config" "$install/config"
for folder in "$built"/plugins/*/; do ln -s "$folder" "$install/plugins/$(basename "$folder")"; done
cp "$CRASH_PLUGIN" "$install/plugins/crash/"

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 200)) $((Y + 100))
e2e_park
e2e_wait_pixel $((X + 150)) $((Y + 100)) 0xff$BLACK "the stroke"

printf 'anything' >"$E2E_DIR/boom.crash"
before=$(e2e_output_lines)
xh drop "$WIN" $((X + 400)) $((Y + 300)) "file://$E2E_DIR/boom.crash"$'\r\n' >"$E2E_DIR/source.out" ||
    e2e_fail "drop helper failed: $(cat "$E2E_DIR/source.out")"
e2e_wait_output "^Pellimo crashed: ACCESS_VIOLATION -> .+\.$" 10000 "$before"
[ "$(e2e_events_after "$before" "^Pellimo crashed" | wc -l)" = 1 ] || e2e_fail "more than one crash line"
kept="$install/cache/previous_canvas.png"
e2e_poll 5000 "the canvas was not kept" test -s "$kept"
painted() { e2e_check png "$kept" 150 100 | grep -q " 000000ff$"; }
e2e_poll 5000 "the kept canvas lacks the stroke" painted
echo "PASS"
