#!/bin/bash
# A colour-region selection of a red square on white shows its real outline:
# the square's boundary in dashes of two colours, the same on the red and on
# the white side, that move while the pointer rests; inside, a light tint
# leaves the red visible, and nothing is drawn beyond the square.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/edit_lib.sh"

start_editing
set_hex() { e2e_type_into INPUT_HEX "$1"; }
# A 32 x 32 red square from one brush stamp at X+100, Y+100.
set_hex '#ff0000'
e2e_click_node BUTTON_BRUSH_SIZE 5
e2e_click_at $((X + 100)) $((Y + 100))
e2e_park
e2e_wait_shot square expect $((X + 84)) $((Y + 84)) 32 32 $RED

e2e_key w
e2e_click_at $((X + 100)) $((Y + 100))
e2e_park
# The boundary: the square's outermost rows and columns.
boundary_ok() {
    local shot=$E2E_DIR/$1.ppm side
    for side in "$((X + 84)) $((Y + 84)) 32 1" "$((X + 84)) $((Y + 115)) 32 1" \
        "$((X + 84)) $((Y + 84)) 1 32" "$((X + 115)) $((Y + 84)) 1 32"; do
        # shellcheck disable=SC2086
        e2e_check only "$shot" $side $BLACK $WHITE || return 1
        # shellcheck disable=SC2086
        [ "$(e2e_check colours "$shot" $side | wc -w)" = 2 ] || { echo "one colour along $side" >&2; return 1; }
    done
}
ants_shown() {
    e2e_shot "$E2E_DIR/ants.ppm"
    boundary_ok ants 2>"$E2E_DIR/why" || { E2E_WHY=$(cat "$E2E_DIR/why"); return 1; }
}
e2e_poll 3000 "no marching ants on the square's boundary" ants_shown
TINTED=$(e2e_check colours "$E2E_DIR/ants.ppm" $((X + 86)) $((Y + 86)) 28 28)
[ "$(wc -w <<<"$TINTED")" = 1 ] || e2e_fail "the inside is not one tint: $TINTED"
[ "$TINTED" != "$RED" ] || e2e_fail "the inside is not tinted"
r=$((16#${TINTED:0:2})) g=$((16#${TINTED:2:2})) b=$((16#${TINTED:4:2}))
[ "$r" -gt $((g + 64)) ] && [ "$r" -gt $((b + 64)) ] || e2e_fail "the tint hides the red: $TINTED"
# Nothing outside: the rows and columns just beyond the square stay white.
e2e_check expect "$E2E_DIR/ants.ppm" $((X + 83)) $((Y + 83)) 34 1 $WHITE || e2e_fail "drawn above the square"
e2e_check expect "$E2E_DIR/ants.ppm" $((X + 116)) $((Y + 83)) 1 34 $WHITE || e2e_fail "drawn right of the square"
# With the pointer at rest the dashes move on.
moved() {
    e2e_shot "$E2E_DIR/later.ppm"
    ! e2e_check same "$E2E_DIR/ants.ppm" "$E2E_DIR/later.ppm" $((X + 84)) $((Y + 84)) 32 1 2>/dev/null
}
e2e_poll 3000 "the dashes do not move" moved
boundary_ok later || e2e_fail "the moved dashes left the boundary"
e2e_quit 10000
echo "PASS"
