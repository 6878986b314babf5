# Sourced by the field and tooltip tests after tests/e2e/lib.sh: the program
# from a private portable copy (default colours: Colour 1 opaque black, no
# state file) with its layout trace on, and what the fields show read back
# through the clipboard.
command -v xclip >/dev/null || e2e_skip "xclip is not installed"
command -v xdotool >/dev/null || e2e_skip "xdotool is not installed"
D=$E2E_DIR

start_portable() {
    e2e_use_portable_copy
    e2e_start_xvfb
    e2e_start_focused env PELLIMO_DEBUG=events,layout
    e2e_wait_node INPUT_HEX
}

# Colour 1's square in the colour panel shows the colour typed.
wait_colour1() {
    e2e_node_rect BUTTON_COLOR1_RECT
    e2e_wait_pixel $((NX + NW / 2)) $((NY + NH / 2)) "$1" "$2"
}

# What a field shows: a click puts its text into the editor, CTRL+A and
# CTRL+C copy it all (the RGB field's click selects one number only). ENTER
# leaves the field again.
field_text_is() {
    e2e_click_node "$1"
    e2e_key ctrl+a
    e2e_key ctrl+c
    e2e_wait_clip "$2" "$1 shows it"
    e2e_key Return
}

# xclip owns the clipboard with the text $1; sets OWNER.
own_text_with_xclip() {
    printf '%s' "$1" >"$D/owned.txt"
    e2e_xclip_own "" "$D/owned.txt"
}
