#!/bin/bash
# The canvas kept between runs (remember_canvas is on in the delivered
# settings): a picture painted, the window closed and the program started
# again shows the same pixels, transparent ones included; a cached file that
# is cut short, stored bottom up, too narrow or whose header lies gives a
# blank 800 x 600 canvas instead.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy
# Writes the cached canvas $1 as cache_bmp.py builds its kind $2.
cache_bmp() { python3 "$(dirname "$0")/cache_bmp.py" "$@"; }
e2e_install
# A portable copy keeps its cache in a folder of its own; the picture goes
# there as PNG, and a BMP of older versions is still read when no PNG is there.
CACHE="$(dirname "$INSTALLED")/cache-portable"
CACHED="$CACHE/previous_canvas.bmp"
old_cache() { rm -f "$CACHE/previous_canvas.png" "$CACHE/previous_canvas.txt"; cache_bmp "$CACHED" "$1"; }

e2e_start_xvfb
e2e_start_focused
e2e_find_canvas
e2e_drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100)) $((X + 380)) $((Y + 160))
e2e_drag 1 $((X + 0)) $((Y + 599)) $((X + 799)) $((Y + 0))
e2e_park
e2e_wait_shot painted expect $((X + 100)) $((Y + 100)) 201 1 $BLACK
e2e_quit 5000
[ -s "$CACHE/previous_canvas.png" ] || e2e_fail "the canvas was not written to cache-portable/previous_canvas.png"

e2e_start_focused
e2e_park
e2e_wait_shot restored same "$E2E_DIR/painted.ppm" "$X" "$Y" 800 600
e2e_quit 5000

for kind in truncated bottom-up narrow far-pixels huge; do
    old_cache "$kind" || e2e_fail "cannot write a $kind file"
    e2e_start_focused
    e2e_park
    e2e_wait_canvas_at "$X" "$Y"
    # Nothing of the file's red shows; the brush preview under the pointer may.
    e2e_check only "$E2E_DIR/box.ppm" "$X" "$Y" 800 600 $WHITE $BLACK || e2e_fail "$kind: the canvas is not blank"
    grep -q 'previous_canvas.bmp not restored' "$OUT" || e2e_fail "$kind: the cached file was not looked at"
    e2e_quit 5000
done

# Transparent pixels survive the round trip too: half red, half checkerboard.
old_cache split || e2e_fail "cannot write the split file"
e2e_start_focused
e2e_park
e2e_wait_box 800 300 $RED "$X" "$Y"
e2e_keep_shot split_first
e2e_quit 5000
e2e_start_focused
e2e_park
e2e_wait_shot split_again same "$E2E_DIR/split_first.ppm" "$X" "$Y" 800 600
e2e_check only "$E2E_DIR/split_again.ppm" "$X" $((Y + 300)) 800 180 "${CHECKER[@]}" ||
    e2e_fail "the transparent half came back opaque"
echo "PASS"
