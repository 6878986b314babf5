# Shared by the document tests: a stand-in zenity on PATH, a test picture, and
# the main menu opened and closed through the program's layout trace.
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
    e2e_wait_node CANVAS
    e2e_focus
    park_pointer
}

# Starts the program on a file in $PICS, as "pellimo name" from that folder
# (START_DEBUG: the debug traces, events alone without it).
start_on() {
    PATH="$BIN:/usr/bin:/bin" FAKE_ARGS="$ARGS" FAKE_ANSWER="$ANSWER" PELLIMO_DEBUG=${START_DEBUG:-events} \
        e2e_start_in "$PICS" "$1"
    e2e_wait_window
}
# Away from the canvas, where the tool's pointer preview would cover a pixel.
park_pointer() { e2e_move 1275 715; }

quit() { e2e_quit 3000; }

title_is() {
    local got
    got=$(xh title "$WIN") || e2e_fail "no title"
    [ "$got" = "$1" ] || { E2E_WHY="it is '$got'"; return 1; }
}
expect_title() { e2e_poll 3000 "the title is not '$1'" title_is "$1"; }

colour_count_is() {
    local other width height
    read -r width height < <(xh size "$WIN")
    # "count first x y colour", or "0"
    other=$(xh count-other "$WIN" "$1") || e2e_fail "cannot read the window's pixels"
    other=${other%% *}
    [ $((width * height - other)) = "$2" ] || { E2E_WHY="$((width * height - other)) pixels have it"; return 1; }
}

# Waits until exactly $2 window pixels have the colour $1.
expect_colour_count() { e2e_poll 3000 "not $2 pixels of $1" colour_count_is "$1" "$2"; }

expect_picture() {
    expect_colour_count "$LEFT" "$1"
    expect_colour_count "$RIGHT" "$2"
}

wait_menu_closed() { e2e_wait_node_gone MAIN_MENU_POPUP; }

# Shows the main menu afresh, whatever state it was left in.
open_menu() {
    local before
    e2e_key Escape
    wait_menu_closed
    before=$(e2e_output_lines)
    e2e_click_node MAIN_MENU_TOGGLE
    e2e_wait_node MAIN_MENU_POPUP "$before"
}

# A file dialog takes the program's input while it is shown; the menu opening
# on a click shows that the dialog has ended.
wait_dialog_over() {
    open_menu
    e2e_key Escape
    wait_menu_closed
}

expect_arg() {
    grep -qx -- "$1" "$ARGS" || e2e_fail "the chooser was not given $1: $(cat "$ARGS" 2>/dev/null)"
}

# The unsaved-changes prompt is shown (after output line $1); D drops the
# changes and lets the action go on.
wait_prompt() { e2e_wait_output '^prompt: Save changes to' 3000 "$1"; }
drop_changes() {
    wait_prompt "$1"
    e2e_key d
    e2e_wait_output '^prompt answered: discard' 3000 "$1"
}
