#!/bin/bash
# Pellimo as the clipboard owner: xclip lists TARGETS, TIMESTAMP, MULTIPLE, the
# formats in the order given and the five text names, and reads every one back
# byte for byte, alone or through MULTIPLE; a lazy format is produced once, only when asked for; Pellimo's
# own paste needs no server; another owner ends the offer; at exit a clipboard
# manager is handed the PNG and the text.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/clip_lib.sh"

e2e_start_xvfb
make_samples
CLIP_PUT="image/png=$D/a.png image/bmp=lazy:$D/a.bmp text=$D/t.txt" CLIP_SELF_GET=png CLIP_OUT="$D/self.png" \
    e2e_start_pellimo
e2e_wait_output "^clip ready"
grep -qx "got $(stat -c %s "$D/a.png")" "$OUT" || e2e_fail "own paste: $(cat "$OUT")"
cmp -s "$D/self.png" "$D/a.png" || e2e_fail "own paste differs"

expected=$'TARGETS\nTIMESTAMP\nMULTIPLE\nimage/png\nimage/bmp\nUTF8_STRING\ntext/plain;charset=utf-8\ntext/plain\nSTRING\nTEXT'
xclip_get TARGETS
[ "$(cat "$D/xgot")" = "$expected" ] || e2e_fail "targets: $(cat "$D/xgot")"
grep -q "^provide" "$OUT" && e2e_fail "a lazy format was made before anyone asked"

xclip_get image/png
cmp -s "$D/xgot" "$D/a.png" || e2e_fail "image/png differs"
for i in 1 2; do
    xclip_get image/bmp
    cmp -s "$D/xgot" "$D/a.bmp" || e2e_fail "image/bmp differs (read $i)"
done
[ "$(grep -c "^provide image/bmp$" "$OUT")" = 1 ] || e2e_fail "the lazy bitmap was not made exactly once"
for target in UTF8_STRING "text/plain;charset=utf-8" text/plain TEXT; do
    xclip_get "$target"
    cmp -s "$D/xgot" "$D/t.txt" || e2e_fail "$target differs: $(od -c "$D/xgot" | head -3)"
done
xclip_get STRING
[ "$(od -An -tx1 "$D/xgot" | tr -d ' \n')" = "636166e9203f203f" ] || e2e_fail "STRING is not Latin-1: $(od -c "$D/xgot")"

# MULTIPLE converts each pair on its own; a pair it cannot convert gets None.
result=$(xh multiple image/png UTF8_STRING image/gif STRING) || e2e_fail "MULTIPLE failed"
[ "$(echo "$result" | head -n 4)" = $'image/png '"$(stat -c %s "$D/a.png")"$'\nUTF8_STRING 14\nimage/gif refused\nSTRING 8' ] ||
    e2e_fail "MULTIPLE: $result"
echo "$result" | grep -Eq '^timestamp [1-9][0-9]*$' || e2e_fail "TIMESTAMP: $result"

# Another owner takes over: the offer is gone and the probe keeps running.
printf 'other' >"$D/other.txt"
e2e_xclip_own UTF8_STRING "$D/other.txt"
xclip_get TARGETS
grep -qx "image/png" "$D/xgot" && e2e_fail "Pellimo still answers after losing the clipboard"
kill -0 "$PELLIMO_PID" 2>/dev/null || e2e_fail "the probe ended when it lost the clipboard"
e2e_stop "$OWNER"
e2e_wait_window
e2e_quit

# The hand-over at exit gives the manager the PNG and the text, not the bitmap.
start_peer manager save-manager "$D/saved"
MANAGER=$PEER
wait_peer manager managing
CLIP_PUT="image/png=lazy:$D/a.png image/bmp=$D/a.bmp text=$D/t.txt" CLIP_HAND_OVER=1 e2e_start_pellimo
e2e_wait_output "^clip ready"
e2e_wait_window
xh close "$WIN"
e2e_wait_exit
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after the hand-over"
wait_peer manager "^done"
e2e_stop "$MANAGER"
grep -qx "saved image/png UTF8_STRING text/plain;charset=utf-8 text/plain STRING TEXT" "$D/manager.out" ||
    e2e_fail "manager was asked for: $(cat "$D/manager.out")"
cmp -s "$D/saved.png" "$D/a.png" || e2e_fail "the manager's PNG differs"
cmp -s "$D/saved.txt" "$D/t.txt" || e2e_fail "the manager's text differs"
echo "PASS"
