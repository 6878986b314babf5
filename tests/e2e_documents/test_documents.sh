#!/bin/bash
# CTRL+O opens the file the chooser names and the title shows it; CTRL+S saves
# over it without asking; after a restart the canvas is the same picture
# without a file; CTRL+N and CTRL+S ask where the new picture goes and write a
# PNG; a file named on the command line is opened at start-up.
source "$(dirname "$0")/menu_lib.sh"

differ() { ! cmp -s "$1" "$2"; }

e2e_start_xvfb
start
expect_title "Pellimo  |  0.5.1"

printf '%s\n' "$PICS/cat.png" >"$ANSWER"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  cat.png"
grep -qx -- "--file-selection" "$ARGS" || e2e_fail "not a file selection: $(cat "$ARGS")"
grep -qx -- "--title=Open" "$ARGS" || e2e_fail "not the open dialog: $(cat "$ARGS")"
# The fast codec plug-in, where it is built, adds WebP and TIFF before the fallback's formats.
if [ -d "$(dirname "$PELLIMO")/plugins/fast_codecs" ]; then
    filter="--file-filter=.png .jpg .jpeg .webp .tif .tiff .gif .bmp | *.[pP][nN][gG] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[wW][eE][bB][pP] *.[tT][iI][fF] *.[tT][iI][fF][fF] *.[gG][iI][fF] *.[bB][mM][pP]"
else
    filter="--file-filter=.png .jpg .jpeg .gif .bmp | *.[pP][nN][gG] *.[jJ][pP][gG] *.[jJ][pP][eE][gG] *.[gG][iI][fF] *.[bB][mM][pP]"
fi
grep -qxF -- "$filter" "$ARGS" ||
    e2e_fail "the decoders' extensions are not offered: $(cat "$ARGS")"
expect_colour_count "$LEFT" 15000
expect_colour_count "$RIGHT" 15000

# CTRL+S writes over the document's own file and asks nothing.
rm -f "$ARGS"
e2e_key ctrl+s
e2e_poll 3000 "CTRL+S did not write cat.png" differ "$PICS/cat.png" "$E2E_DIR/original.png"
[ ! -e "$ARGS" ] || e2e_fail "CTRL+S asked for a file: $(cat "$ARGS")"
[ "$("$CONVERT" "$PICS/cat.png" -format '%wx%h' info:)" = 200x150 ] &&
    cmp -s <("$CONVERT" "$PICS/cat.png" RGBA:-) <("$CONVERT" "$E2E_DIR/original.png" RGBA:-) ||
    e2e_fail "the saved file is not the picture"
ls "$PICS" | grep -q tmp && e2e_fail "a temporary file was left: $(ls "$PICS")"
quit
[ -s "$E2E_DIR/install/cache/previous_canvas.png" ] || e2e_fail "the canvas was not kept at exit"

# The next start shows the same picture, as the same document.
start
expect_title "Pellimo  |  0.5.1  |  cat.png"
expect_colour_count "$LEFT" 15000
expect_colour_count "$RIGHT" 15000

# A new picture has no file: CTRL+S asks where, and a name without an extension becomes a PNG.
before=$(e2e_output_lines)
e2e_key ctrl+n
e2e_wait_node NEW_POPUP "$before"
e2e_key Return
expect_colour_count "$LEFT" 0
printf '%s\n' "$PICS/new" >"$ANSWER"
e2e_key ctrl+s
expect_title "Pellimo  |  0.5.1  |  new.png"
grep -qx -- "--save" "$ARGS" || e2e_fail "not the save dialog: $(cat "$ARGS")"
grep -qx -- "--filename=pellimo_image.png" "$ARGS" || e2e_fail "unexpected proposal: $(cat "$ARGS")"
[ "$("$CONVERT" "$PICS/new.png" -format '%m %wx%h' info:)" = "PNG 800x600" ] || e2e_fail "new.png is not an 800 x 600 PNG"
quit

# A file named on the command line, relative to the working directory, is
# opened at start-up and remembered by its full path.
e2e_start_in "$PICS" cat.png
e2e_wait_window
expect_title "Pellimo  |  0.5.1  |  cat.png"
[ "$(head -n 1 "$E2E_DIR/install/cache/recent_files.txt")" = "$PICS/cat.png" ] ||
    e2e_fail "recent files: $(cat "$E2E_DIR/install/cache/recent_files.txt")"
quit
echo "PASS"
