# Shared by the document tests: a stand-in zenity on PATH, a test picture, and
# the main menu's buttons found through the program's layout trace.
source "$(dirname "${BASH_SOURCE[0]}")/../e2e/lib.sh"

CONVERT=/usr/bin/convert
[ -x "$CONVERT" ] || e2e_skip "ImageMagick is not installed"

BIN="$E2E_DIR/bin"
PICS="$E2E_DIR/pics dir"
ARGS="$E2E_DIR/chooser-args"
ANSWER="$E2E_DIR/chooser-answer"
mkdir -p "$BIN" "$PICS"

# The stand-in chooser records its arguments one per line and prints the path
# the test left for it; without one it exits 1, as zenity does on Cancel.
cat >"$BIN/zenity" <<'FAKE'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done >"$FAKE_ARGS"
[ -e "$FAKE_ANSWER" ] || exit 1
/bin/cat "$FAKE_ANSWER"
FAKE
chmod +x "$BIN/zenity"

# Two colours side by side, so that the picture (not just a colour) is checked.
LEFT=0xff3a7bd5
RIGHT=0xffd5573a
"$CONVERT" -size 100x150 xc:'#3a7bd5' -size 100x150 xc:'#d5573a' +append "$PICS/cat.png" ||
    e2e_fail "convert could not make the picture"
cp "$PICS/cat.png" "$E2E_DIR/original.png"

answer() { printf '%s\n' "$1" >"$ANSWER"; }
cancel_next() { rm -f "$ANSWER"; }

# Starts the program with its layout trace; extra words go before it as a wrapper.
start() {
    e2e_start_pellimo env PATH="$BIN:/usr/bin:/bin" FAKE_ARGS="$ARGS" FAKE_ANSWER="$ANSWER" \
        PELLIMO_DEBUG=events,layout "$@"
    e2e_wait_window
    # The nodes' places are known once the first layout is written.
    e2e_wait_output "^layout 0 "
    e2e_focus
    park_pointer
}

# Away from the canvas, where the tool's pointer preview would cover a pixel.
park_pointer() { e2e_move 1275 715; }

quit() {
    xh close "$WIN" || e2e_fail "cannot close the window"
    e2e_wait_exit
    [ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE"
}

expect_title() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE)) got
    while :; do
        got=$(xh title "$WIN") || e2e_fail "no title"
        [ "$got" = "$1" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "title is '$got', expected '$1'"
        sleep 0.05
    done
}

# Waits until exactly $2 window pixels have the colour $1.
expect_colour_count() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE)) other same width height
    read -r width height < <(xh size "$WIN")
    while :; do
        # "count first x y colour", or "0"
        other=$(xh count-other "$WIN" "$1") || e2e_fail "cannot read the window's pixels"
        other=${other%% *}
        same=$((width * height - other))
        [ "$same" = "$2" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "$same pixels of $1, expected $2"
        sleep 0.05
    done
}

expect_picture() {
    expect_colour_count "$LEFT" "$1"
    expect_colour_count "$RIGHT" "$2"
}

# "x y w h" of the $2-th node (default the first) with element id $1 in the
# latest layout pass; empty when that pass did not place it.
node_rect() {
    awk -v id="$1" -v nth="${2:-1}" '
        $1 == "layout" && $2 == 0 { k = 0; found = "" }
        $1 == "layout" && $3 == id && ++k == nth { found = $5 " " $6 " " $7 " " $8 }
        END { print found }' "$OUT"
}

# The centre of a node, "x y".
node_centre() {
    local r x y w h
    r=$(node_rect "$@")
    [ -n "$r" ] || e2e_fail "the layout has no node $*"
    read -r x y w h <<<"$r"
    echo "$((x + w / 2)) $((y + h / 2))"
}

click_at() {
    e2e_move "$1" "$2"
    e2e_click "${3:-1}"
    # Apart from the next click, so two never make a double click.
    sleep 0.3
}

click_node() {
    local x y
    read -r x y < <(node_centre "$@")
    click_at "$x" "$y"
}

wait_menu_closed() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    while [ -n "$(node_rect MAIN_MENU_POPUP)" ]; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "the main menu stays open"
        sleep 0.05
    done
}

# Shows the main menu afresh, whatever state it was left in.
open_menu() {
    local before
    e2e_key Escape
    wait_menu_closed
    before=$(e2e_output_lines)
    click_node MAIN_MENU_TOGGLE
    e2e_wait_output "^layout [0-9]+ MAIN_MENU_POPUP " 3000 "$before"
}

# Waits until file $1 exists and is no longer being written.
wait_file() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    until [ -s "$1" ]; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "$1 was not written"
        sleep 0.05
    done
}

expect_arg() {
    grep -qx -- "$1" "$ARGS" || e2e_fail "the chooser was not given $1: $(cat "$ARGS" 2>/dev/null)"
}
