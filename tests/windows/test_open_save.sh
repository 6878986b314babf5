#!/bin/bash
# pellimo.exe opens the PNG named on its command line, relative to the working
# directory and spelt with letters beyond ASCII, shows its name in the title
# and, on CTRL+S, writes the picture back through the same UTF-16 path.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy
e2e_start_xvfb

PICS="$E2E_DIR/Bilder"
NAME="grüße_été.png"
mkdir -p "$PICS"
e2e_check make "$PICS/$NAME" 8 6 3366ccff 4 3 ff0000ff
cp "$PICS/$NAME" "$E2E_DIR/original.png"

PELLIMO_ARGS=("$NAME")
cd "$PICS" || e2e_fail "no picture folder"
e2e_start_pellimo
cd - >/dev/null || e2e_fail "cannot go back"
e2e_wait_window 15000
e2e_focus

title_is() {
    local got
    got=$(xh title "$WIN") && [ "$got" = "$1" ] || { E2E_WHY="the title is '$got'"; return 1; }
}
e2e_poll 5000 "the picture is not open" title_is "Pellimo  |  0.5.1  |  $NAME"

e2e_key ctrl+s
saved() { ! cmp -s "$PICS/$NAME" "$E2E_DIR/original.png"; }
e2e_poll 5000 "CTRL+S did not write $NAME" saved
picture=$(e2e_check png "$PICS/$NAME" 4 3) || e2e_fail "the saved file is no PNG"
[ "$picture" = "8 6 ff0000ff" ] || e2e_fail "the saved picture is '$picture'"
e2e_check png "$PICS/$NAME" 0 0 | grep -qx "8 6 3366ccff" || e2e_fail "the saved picture lost its colour"
e2e_quit 10000
echo "PASS"
