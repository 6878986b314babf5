#!/bin/bash
# The main menu's file buttons as a user clicks them: Open... with every
# decoded format and a large picture fitted to the view, the undo history
# emptied by an open, a cancelled dialog, an unknown extension and a corrupt
# file said in words, each Save as button, a recent file opened with a click,
# Save over the document's file, Reload, New in Colour 2; and CTRL+SHIFT+S
# choosing the format by the typed extension (PNG for one no encoder
# writes), refusing a missing folder, and writing nothing when cancelled.
source "$(dirname "$0")/menu_lib.sh"

"$CONVERT" "$PICS/cat.png" -quality 98 "$PICS/cat.jpg" &&
    "$CONVERT" "$PICS/cat.png" "$PICS/cat.gif" &&
    "$CONVERT" "$PICS/cat.png" "$PICS/cat.bmp" || e2e_fail "convert could not make the pictures"
cp "$PICS/cat.png" "$PICS/cat.xcf"
# The start of a PNG: whichever plug-in decodes it finds it cut short.
head -c 100 "$PICS/cat.png" >"$PICS/broken.png"
RECENT="$E2E_DIR/install/cache/recent_files.txt"

# The pixels of the canvas's picture: the window's, and $1's decoded.
same_pixels() { cmp -s <("$CONVERT" "$1" RGBA:-) <("$CONVERT" "$2" RGBA:-); }
differ_pixels() { ! same_pixels "$@"; }

e2e_start_xvfb
start
e2e_node_rect CANVAS
CX=$((NX + NW / 2)) CY=$((NY + NH / 2))
# Inside the left half of a small picture centred on the canvas.
DOT_X=$((CX - 30))

# One brush dot on the blank canvas gives the undo history a record.
e2e_click_at "$DOT_X" "$CY"
park_pointer

# Open... decodes every format the delivered decoder knows.
for ext in jpg gif bmp png; do
    answer "$PICS/cat.$ext"
    open_menu
    before=$(e2e_output_lines)
    e2e_click_node BUTTON_OPEN_FILE
    # The dot is unsaved: asked first.
    [ "$ext" != jpg ] || drop_changes "$before"
    expect_title "Pellimo  |  0.5.1  |  cat.$ext"
    [ "$(head -n 1 "$RECENT")" = "$PICS/cat.$ext" ] || e2e_fail "cat.$ext is not the most recent file"
    # JPEG only comes close to the colours; the others keep them exactly.
    [ "$ext" = jpg ] || expect_picture 15000 15000
done
expect_arg "--file-selection"
expect_arg "--title=Open"
wait_menu_closed

# A picture larger than the view is fitted into it: its colour in the middle,
# the work area's background at the view's corners.
"$CONVERT" -size 3000x1600 xc:'#12ab34' "$PICS/big.png" || e2e_fail "convert could not make big.png"
answer "$PICS/big.png"
open_menu
e2e_click_node BUTTON_OPEN_FILE
expect_title "Pellimo  |  0.5.1  |  big.png"
park_pointer
e2e_node_rect CANVAS
e2e_wait_pixel "$CX" "$CY" 0xff12ab34
for corner in "$((NX + 2)) $((NY + 2))" "$((NX + NW - 3)) $((NY + NH - 3))"; do
    [ "$(xh pixel "$WIN" $corner)" != 0xff12ab34 ] || e2e_fail "big.png is not fitted: it covers $corner"
done
answer "$PICS/cat.png"
open_menu
e2e_click_node BUTTON_OPEN_FILE
expect_title "Pellimo  |  0.5.1  |  cat.png"

# The open emptied the undo history: the dot painted before it stays undone.
e2e_key ctrl+z
e2e_settle
expect_picture 15000 15000

# Cancel, an unknown extension and a corrupt file leave canvas, title and recent files.
cp "$RECENT" "$E2E_DIR/recent-before"
cancel_next
open_menu
e2e_click_node BUTTON_OPEN_FILE
[ -s "$ARGS" ] || e2e_fail "the open dialog was not shown"
before=$(e2e_output_lines)
for case in "cat.xcf|no decoder for .xcf" "broken.png|the file is cut short: its data cannot fill the picture it declares"; do
    name=${case%%|*}
    answer "$PICS/$name"
    open_menu
    e2e_click_node BUTTON_OPEN_FILE
    e2e_wait_output "^Could not open $name: ${case#*|}\$" 3000 "$before"
done
expect_title "Pellimo  |  0.5.1  |  cat.png"
expect_picture 15000 15000
cmp -s "$RECENT" "$E2E_DIR/recent-before" || e2e_fail "a failed open changed the recent files: $(cat "$RECENT")"

# Each Save as button proposes its own format and writes it; a name typed
# without an extension gets the button's.
# The proposal is the document's directory and base name with the button's extension.
# The fast codec plug-in, where it is built, adds WebP without and with loss.
buttons="1 2" expected_formats="jpg png"
if [ -d "$(dirname "$PELLIMO")/plugins/fast_codecs" ]; then
    buttons="1 2 3 4" expected_formats="jpg png webp webp"
fi
formats="" base=cat
for k in $buttons; do
    answer "$PICS/export$k"
    open_menu
    rm -f "$ARGS"
    e2e_click_node BUTTON_SAVE_EXPORT "$k"
    [ -s "$ARGS" ] || e2e_fail "Save as button $k did not ask where"
    expect_arg "--save"
    proposal=$(grep -- "^--filename=" "$ARGS") || e2e_fail "no proposal: $(cat "$ARGS")"
    ext=${proposal##*.}
    [ "$proposal" = "--filename=$PICS/$base.$ext" ] || e2e_fail "unexpected proposal $proposal"
    base=export$k
    formats="$formats $ext"
    [ "$ext" = png ] && PNG_BUTTON=$k
    expect_title "Pellimo  |  0.5.1  |  export$k.$ext"
    e2e_wait_file "$PICS/export$k.$ext"
    [ "$(head -n 1 "$RECENT")" = "$PICS/export$k.$ext" ] || e2e_fail "export$k.$ext is not the most recent file"
    case $ext in
    png) same_pixels "$PICS/export$k.png" "$E2E_DIR/original.png" || e2e_fail "the PNG is not the picture" ;;
    jpg)
        [ "$("$CONVERT" "$PICS/export$k.jpg" -format '%m %wx%h' info:)" = "JPEG 200x150" ] ||
            e2e_fail "export$k.jpg is not a 200 x 150 JPEG"
        # Root mean square difference, normalised to 0..1.
        rmse=$(compare -metric RMSE "$PICS/export$k.jpg" "$E2E_DIR/original.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        [[ $rmse =~ ^[0-9.e-]+$ ]] && awk -v e="$rmse" 'BEGIN { exit !(e < 0.02) }' || e2e_fail "the JPEG is far from the picture ($rmse)"
        ;;
    webp)
        rmse=$(compare -metric RMSE "$PICS/export$k.webp" "$E2E_DIR/original.png" null: 2>&1 | sed 's/.*(\(.*\))/\1/')
        [[ $rmse =~ ^[0-9.e-]+$ ]] && awk -v e="$rmse" 'BEGIN { exit !(e < 0.02) }' || e2e_fail "the WebP is far from the picture ($rmse)"
        ;;
    *) e2e_fail "a Save as button for .$ext" ;;
    esac
done
[ "$(printf '%s\n' $formats | sort | xargs)" = "$expected_formats" ] || e2e_fail "Save as buttons for$formats"

# The recent files are listed most recent first; a click on a line opens it.
open_menu
line=$(grep -nx -- "$PICS/cat.png" "$RECENT" | cut -d: -f1)
[ -n "$line" ] || e2e_fail "cat.png is not among the recent files: $(cat "$RECENT")"
e2e_node_rect RECENT_FILES_CONTAINER
# The lines sit between a padding of 2 above and below, one font line each.
lines=$(wc -l <"$RECENT")
line_height=$(((NH - 4) / lines))
e2e_click_at $((NX + NW / 2)) $((NY + 2 + (line - 1) * line_height + line_height / 2))
expect_title "Pellimo  |  0.5.1  |  cat.png"
park_pointer
expect_picture 15000 15000
[ "$(head -n 1 "$RECENT")" = "$PICS/cat.png" ] || e2e_fail "the clicked file did not move to the front"

# Save writes over the document's own file without asking.
e2e_click_at "$DOT_X" "$CY"
park_pointer
expect_picture 14999 15000
open_menu
rm -f "$ARGS"
e2e_click_node BUTTON_SAVE_OVERWRITE
e2e_poll 3000 "Save did not write cat.png" differ_pixels "$PICS/cat.png" "$E2E_DIR/original.png"
# The file is in place a moment before the save's loop, which takes no input, ends.
e2e_wait_node_gone NOT_SAVED_WARNING
[ ! -e "$ARGS" ] || e2e_fail "Save asked for a file: $(cat "$ARGS")"
# It holds the dot and nothing else new.
differing=$(compare -metric AE "$PICS/cat.png" "$E2E_DIR/original.png" null: 2>&1)
[ "$differing" = 1 ] || e2e_fail "the saved file differs from the picture in $differing pixels, not 1"

# Reload brings back what is on disk, dropping a later dot.
e2e_click_at $((DOT_X - 20)) "$CY"
park_pointer
expect_picture 14998 15000
open_menu
before=$(e2e_output_lines)
e2e_click_node BUTTON_OPEN_RELOAD
drop_changes "$before"
# The brush's pointer preview can linger where the pointer last was on the
# canvas; one pass over the canvas beside the picture takes it away.
e2e_move $((CX - 400)) $((CY + 250))
e2e_settle
park_pointer
expect_picture 14999 15000
expect_title "Pellimo  |  0.5.1  |  cat.png"

# CTRL+SHIFT+S: the typed extension chooses the encoder; one none writes gives a PNG, named so.
wait_menu_closed
answer "$PICS/typed.jpg"
e2e_key ctrl+shift+s
expect_title "Pellimo  |  0.5.1  |  typed.jpg"
e2e_wait_file "$PICS/typed.jpg"
[ "$("$CONVERT" "$PICS/typed.jpg" -format '%m' info:)" = JPEG ] || e2e_fail "typed.jpg is not a JPEG"
before=$(e2e_output_lines)
answer "$PICS/typed.xyz"
e2e_key ctrl+shift+s
expect_title "Pellimo  |  0.5.1  |  typed.xyz.png"
e2e_wait_file "$PICS/typed.xyz.png"
[ "$("$CONVERT" "$PICS/typed.xyz.png" -format '%m' info:)" = PNG ] || e2e_fail "typed.xyz.png is not a PNG"
[ ! -e "$PICS/typed.xyz" ] || e2e_fail "typed.xyz was written"
# A folder that does not exist cannot take the file.
answer "$PICS/no such folder/x.png"
e2e_key ctrl+shift+s
e2e_wait_output "^Could not save x.png: the folder does not exist\$" 3000 "$before"
expect_title "Pellimo  |  0.5.1  |  typed.xyz.png"

# A cancelled save dialog writes nothing and keeps the document's file.
ls "$PICS" >"$E2E_DIR/files-before"
cancel_next
rm -f "$ARGS"
e2e_key ctrl+shift+s
e2e_wait_file "$ARGS"
wait_dialog_over
expect_title "Pellimo  |  0.5.1  |  typed.xyz.png"
cmp -s <(ls "$PICS") "$E2E_DIR/files-before" || e2e_fail "a cancelled save wrote a file: $(ls "$PICS")"

# New: an 800 x 600 canvas in Colour 2 (the size the pop-up proposes first), picked first from the swatches.
e2e_node_rect SWATCH_LIST
# Row 2, column 3 of the 18-pixel cells.
swatch_x=$((NX + 3 * 18 + 9)) swatch_y=$((NY + 2 * 18 + 9))
blue=$(xh pixel "$WIN" "$swatch_x" "$swatch_y")
e2e_click_at "$swatch_x" "$swatch_y" 3
open_menu
before=$(e2e_output_lines)
e2e_click_node BUTTON_OPEN_NEW
e2e_wait_node NEW_POPUP "$before"
e2e_click_node BUTTON_NEW_CREATE
expect_title "Pellimo  |  0.5.1"
park_pointer
e2e_wait_pixel "$CX" "$CY" "$blue"
# Saved through the PNG button, every pixel is that colour.
answer "$PICS/blank"
open_menu
e2e_click_node BUTTON_SAVE_EXPORT "$PNG_BUTTON"
e2e_wait_file "$PICS/blank.png"
[ "$("$CONVERT" "$PICS/blank.png" -format '%wx%h %k' info:)" = "800x600 1" ] ||
    e2e_fail "blank.png is not 800 x 600 in one colour"
[ "0xff$("$CONVERT" "$PICS/blank.png[1x1+0+0]" -depth 8 rgb:- | od -An -tx1 | tr -d ' \n')" = "$blue" ] ||
    e2e_fail "blank.png is not in Colour 2 ($blue)"
quit
echo "PASS"
