#!/bin/bash
# The canvas kept between runs (remember_canvas is on in the delivered
# settings): a picture painted, the window closed and the program started
# again shows the same pixels, transparent ones included; a cached file that
# is cut short, stored bottom up, too narrow or whose header lies gives a
# blank 800 x 600 canvas instead.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/paint_lib.sh"
e2e_use_portable_copy
e2e_install
CACHED="$(dirname "$INSTALLED")/cache/previous_canvas.bmp"

close_and_wait() {
    xh close "$WIN" || e2e_fail "cannot close the window"
    e2e_wait_exit 5000
    [ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE"
}

e2e_start_xvfb
start_focused
wait_canvas_at
X=${CANVAS[0]} Y=${CANVAS[1]}
drag 1 $((X + 100)) $((Y + 100)) $((X + 300)) $((Y + 100)) $((X + 380)) $((Y + 160))
drag 1 $((X + 0)) $((Y + 599)) $((X + 799)) $((Y + 0))
park
wait_shot painted expect $((X + 100)) $((Y + 100)) 201 1 $BLACK
close_and_wait
[ "$(stat -c %s "$CACHED" 2>/dev/null)" = $((122 + 800 * 600 * 4)) ] ||
    e2e_fail "the canvas was not written to cache/previous_canvas.bmp"

start_focused
park
wait_shot restored same "$E2E_DIR/painted.ppm" "$X" "$Y" 800 600
close_and_wait

for kind in truncated bottom-up narrow far-pixels huge; do
    python3 "$PAINT_DIR/cache_bmp.py" "$CACHED" "$kind" || e2e_fail "cannot write a $kind file"
    start_focused
    park
    wait_canvas_at "$X" "$Y"
    # Nothing of the file's red shows; the brush preview under the pointer may.
    shot_check only "$E2E_DIR/box.ppm" "$X" "$Y" 800 600 $WHITE $BLACK || e2e_fail "$kind: the canvas is not blank"
    grep -q 'previous_canvas.bmp not restored' "$OUT" || e2e_fail "$kind: the cached file was not looked at"
    close_and_wait
done

# Transparent pixels survive the round trip too: half red, half checkerboard.
python3 "$PAINT_DIR/cache_bmp.py" "$CACHED" split || e2e_fail "cannot write the split file"
start_focused
park
wait_box 800 300 $RED "$X" "$Y"
keep_shot split_first
close_and_wait
start_focused
park
wait_shot split_again same "$E2E_DIR/split_first.ppm" "$X" "$Y" 800 600
shot_check only "$E2E_DIR/split_again.ppm" "$X" $((Y + 300)) 800 180 "${CHECKER[@]}" ||
    e2e_fail "the transparent half came back opaque"
echo "PASS"
