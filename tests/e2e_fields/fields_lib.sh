# Sourced by the field and tooltip tests after tests/e2e/lib.sh: the program
# from a private portable copy (default colours: Colour 1 opaque black, no
# state file) with its layout trace on, nodes found by element id, keys typed
# with xdotool, and the clipboard read and owned by xclip. With SHOTS set to
# a directory, the tests leave the screenshots worth a look there.
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
D=$E2E_DIR

start_portable() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_pellimo env PELLIMO_DEBUG=events,layout
    e2e_wait_window
    e2e_focus
    e2e_wait_output '^layout [0-9]+ INPUT_HEX '
    e2e_move 600 8
}

# The latest laid-out rect of the first node with element id $1: NX NY NW NH.
node_rect() {
    local line
    line=$(grep -E "^layout [0-9]+ $1 " "$OUT" | tail -n 1)
    [ -n "$line" ] || e2e_fail "no node $1 in the layout trace"
    read -r _ _ _ _ NX NY NW NH <<<"$line"
}

# Waits until node $1 has been laid out (again) after output line $2.
wait_node() { e2e_wait_output "^layout [0-9]+ $1 " 3000 "$2"; node_rect "$1"; }

# Presses on a node at x offset $2 (default: its middle). Clicks keep half a
# second apart so that two never make a double click.
click_node() {
    node_rect "$1"
    sleep 0.5
    e2e_move $((NX + ${2:-$((NW / 2))})) $((NY + NH / 2))
    e2e_click 1
}

# Colour 1's square in the colour panel shows the colour typed.
wait_colour1() {
    node_rect BUTTON_COLOR1_RECT
    e2e_wait_pixel $((NX + NW / 2)) $((NY + NH / 2)) "$1" "$2"
}

clip_text() { timeout $((10 * E2E_TIME_SCALE)) xclip -selection clipboard -o 2>/dev/null; }

# Waits until the clipboard holds exactly the text $1.
wait_clip() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE)) got
    while :; do
        got=$(clip_text)
        [ "$got" = "$1" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "clipboard holds '$got', expected '$1' ($2)"
        sleep 0.05
    done
}

# What a field shows: a click puts its text into the editor, CTRL+A and
# CTRL+C copy it all (the RGB field's click selects one number only). ENTER
# leaves the field again.
field_text_is() {
    click_node "$1"
    e2e_key ctrl+a
    e2e_key ctrl+c
    wait_clip "$2" "$1 shows it"
    e2e_key Return
}

# xclip owns the clipboard with the text $1; sets OWNER.
own_text_with_xclip() {
    printf '%s' "$1" >"$D/owned.txt"
    xclip -quiet -selection clipboard -i "$D/owned.txt" >/dev/null 2>&1 &
    OWNER=$!
    E2E_PIDS+=("$OWNER")
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    until [ "$(clip_text)" = "$1" ]; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "xclip did not take the clipboard"
        sleep 0.02
    done
}

shot() { xh screenshot "$WIN" "$1" || e2e_fail "cannot take a screenshot"; }

close_and_expect_clean_exit() {
    xh close "$WIN"
    e2e_wait_exit 10000
    [ "$EXIT_CODE" = 0 ] || { cat "$E2E_DIR/pellimo.err" >&2; e2e_fail "exit code $EXIT_CODE"; }
}
