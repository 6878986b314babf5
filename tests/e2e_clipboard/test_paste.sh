#!/bin/bash
# Pellimo reading what another program put on the clipboard: a PNG under
# image/png or under PNG in any case, a bare or filed bitmap as a checked BMP
# file, copied files as local paths, text; and the refusals: a truncated PNG, a
# bitmap whose header lies, file names on another machine or with %00, an owner
# that never answers.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/clip_lib.sh"

e2e_start_xvfb
make_samples

# what, target, file offered, file expected back ("" for nothing)
while read -r what target offered expected; do
    e2e_xclip_own "$target" "$D/$offered"
    result=$(probe_get "$what")
    if [ "$expected" = "-" ]; then
        [ "$result" = "got nothing" ] || e2e_fail "$what from $target/$offered: $result"
    else
        cmp -s "$D/got" "$D/$expected" || e2e_fail "$what from $target/$offered differs: $result"
    fi
    e2e_stop "$OWNER"
done <<'CASES'
png image/png a.png a.png
png PNG a.png a.png
png png a.png a.png
png image/png trunc.png -
png image/png t.txt -
bitmap image/bmp a.dib a.bmp
bitmap image/x-MS-bmp a.bmp a.bmp
bitmap image/x-bmp lying.dib -
text UTF8_STRING t.txt t.txt
CASES

# Copied files: local ones in order, the rest refused.
host=$(hostname)
printf 'file:///tmp/one%%20a.png\r\nfile://%s/tmp/two.png\r\nfile://far/x.png\r\nfile:///tmp/bad%%00.png\r\nfile://\r\nfile:///tmp/three.png\r\n' \
    "$host" >"$D/list.txt"
e2e_xclip_own text/uri-list "$D/list.txt"
result=$(probe_get files)
[ "$result" = $'path /tmp/one a.png\npath /tmp/two.png\npath /tmp/three.png\ngot 44' ] || e2e_fail "uri-list: $result"
e2e_stop "$OWNER"
printf 'copy\nfile:///tmp/x.png\nfile:///tmp/y.png' >"$D/gnome.txt"
e2e_xclip_own x-special/gnome-copied-files "$D/gnome.txt"
result=$(probe_get files)
[ "$result" = $'path /tmp/x.png\npath /tmp/y.png\ngot 23' ] || e2e_fail "copied files: $result"
e2e_stop "$OWNER"
printf 'file://far/x.png\nfile:///tmp/nul%%00\n' >"$D/foreign.txt"
e2e_xclip_own text/uri-list "$D/foreign.txt"
[ "$(probe_get files)" = "got nothing" ] || e2e_fail "foreign names were taken"
e2e_stop "$OWNER"

# Nobody owns the clipboard, then somebody who never answers.
[ "$(probe_get png)" = "got nothing" ] || e2e_fail "an empty clipboard gave a PNG"
start_peer owner bad-owner silent image/png
OWNER=$PEER
wait_peer owner owning
start=$(e2e_now_ms)
result=$(probe_get png)
took=$(($(e2e_now_ms) - start))
[ "$result" = $'Clipboard: the owner did not answer in time; read abandoned\ngot nothing' ] || e2e_fail "silent owner: $result"
[ "$took" -lt $((15000 * E2E_TIME_SCALE)) ] || e2e_fail "gave up on a silent owner only after $took ms"
e2e_stop "$OWNER"
echo "PASS"
