#!/bin/bash
# Saving in the format that keeps the picture, New with a size, and the quit
# keys: CTRL+S on an opened GIF proposes Save as with PNG in the GIF's folder
# and a name typed without an extension becomes a PNG, one typed with another
# format's extension that format; New takes a typed
# 1024 x 256; CTRL+Q asks before unsaved changes go, and CTRL+W with nothing
# unsaved ends the program at once.
source "$(dirname "$0")/menu_lib.sh"

"$CONVERT" "$PICS/cat.png" "$PICS/anim.gif" || e2e_fail "convert could not make the GIF"
cp "$PICS/anim.gif" "$E2E_DIR/anim-before.gif"

e2e_start_xvfb
start
answer "$PICS/anim.gif"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  anim.gif"

# CTRL+S does not write the GIF over: the chooser proposes a PNG beside it.
rm -f "$ARGS"
answer "$PICS/kept"
e2e_key ctrl+s
expect_title "Pellimo  |  0.5.1  |  kept.png"
expect_arg --save
expect_arg "--filename=$PICS/anim.png"
e2e_wait_file "$PICS/kept.png"
[ "$("$CONVERT" "$PICS/kept.png" -format '%m %wx%h' info:)" = "PNG 200x150" ] || e2e_fail "kept.png is not the picture as PNG"
cmp -s "$PICS/anim.gif" "$E2E_DIR/anim-before.gif" || e2e_fail "the GIF was written over"

# A format typed in that chooser is the one written, as in Save as.
answer "$PICS/anim.gif"
e2e_key ctrl+o
expect_title "Pellimo  |  0.5.1  |  anim.gif"
answer "$PICS/kept.bmp"
e2e_key ctrl+s
expect_title "Pellimo  |  0.5.1  |  kept.bmp"
e2e_wait_file "$PICS/kept.bmp"
[ "$("$CONVERT" "$PICS/kept.bmp" -format "%wx%h" info:)" = 200x150 ] && [ "$(head -c 2 "$PICS/kept.bmp")" = BM ] || e2e_fail "kept.bmp is not the picture as BMP"

# New: the pop-up proposes 800 x 600; the typed size replaces it.
before=$(e2e_output_lines)
e2e_key ctrl+n
e2e_wait_node NEW_POPUP "$before"
e2e_shot "$E2E_DIR/new-popup.ppm"
e2e_key 1 0 2 4 Tab 2 5 6 Return
e2e_wait_output '^new picture 1024 x 256$' 3000 "$before"
e2e_wait_node_gone NEW_POPUP
expect_title "Pellimo  |  0.5.1"
answer "$PICS/wide"
e2e_key ctrl+s
e2e_wait_file "$PICS/wide.png"
[ "$("$CONVERT" "$PICS/wide.png" -format '%wx%h' info:)" = 1024x256 ] || e2e_fail "wide.png is not 1024 x 256"

# CTRL+Q with a dot painted asks; Cancel keeps the program, Don't save ends it.
e2e_node_rect CANVAS
e2e_click_at $((NX + NW / 2)) $((NY + NH / 2))
e2e_wait_node NOT_SAVED_WARNING
park_pointer
before=$(e2e_output_lines)
e2e_key ctrl+q
wait_prompt "$before"
e2e_key Escape
e2e_wait_output '^prompt answered: cancel' 3000 "$before"
e2e_ended && e2e_fail "the program ended though the quit was cancelled"
before=$(e2e_output_lines)
e2e_key ctrl+q
drop_changes "$before"
e2e_wait_exit 5000
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after CTRL+Q"

# Nothing unsaved: CTRL+W ends the program without a question.
start
before=$(e2e_output_lines)
e2e_key ctrl+w
e2e_wait_exit 5000
[ "$EXIT_CODE" = 0 ] || e2e_fail "exit code $EXIT_CODE after CTRL+W"
e2e_output_has '^prompt: ' "$before" && e2e_fail "CTRL+W asked though nothing was unsaved"
echo "PASS"
