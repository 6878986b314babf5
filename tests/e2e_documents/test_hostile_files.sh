#!/bin/bash
# Files whose headers declare pictures their data cannot fill (a 35-byte GIF
# of 16384 x 16384 pixels, JPEGs patched to 16384 x 16384 and 60000 x 4400)
# are refused at start-up with the reason in the top bar, and opening them
# costs no more memory than opening a small picture. A picture at or above
# large_picture_limit opens only when the question is answered yes.
source "$(dirname "$0")/menu_lib.sh"
command -v python3 >/dev/null || e2e_skip "python3 makes the files"
SOURCE_DIR="$(cd "$(dirname "$0")/../.." && pwd)"

python3 - "$SOURCE_DIR/tests/data/codec/baseline.jpg" "$PICS" <<'MAKE' || e2e_fail "cannot make the files"
import struct, sys
jpeg, out = open(sys.argv[1], 'rb').read(), sys.argv[2]
gif = (b'GIF89a' + struct.pack('<HH', 16384, 16384) + bytes([0x80, 0, 0, 0, 0, 0, 255, 255, 255]) + b',' +
       struct.pack('<HHHH', 0, 0, 16384, 16384) + bytes([0, 2, 2, 0x4c, 0x01, 0]) + b';')
assert len(gif) == 35
open(out + '/bomb.gif', 'wb').write(gif)
sof = jpeg.index(b'\xff\xc0')
for name, w, h in (('square', 16384, 16384), ('wide', 60000, 4400)):
    open('%s/%s.jpg' % (out, name), 'wb').write(jpeg[:sof + 5] + struct.pack('>HH', h, w) + jpeg[sof + 9:])
MAKE

# Peak resident memory of the program so far, in kB.
peak_kb() { awk '/^VmHWM:/ { print $2 }' "/proc/$PELLIMO_PID/status"; }

e2e_start_xvfb
start_on cat.png
expect_title "Pellimo  |  0.5.1  |  cat.png"
e2e_settle
base=$(peak_kb)
quit

for name in bomb.gif square.jpg wide.jpg; do
    start_on "$name"
    e2e_wait_output "^Could not open $name: the file is cut short: its data cannot fill the picture it declares$"
    e2e_settle
    e2e_shot "$E2E_DIR/$name.ppm"
    peak=$(peak_kb)
    # The same program with a 200 x 150 picture is the measure; the picture
    # these files declare would take a gigabyte.
    [ "$peak" -lt $((base + 30 * 1024)) ] || e2e_fail "$name: peak memory $peak kB, with a small picture $base kB"
    echo "$name: peak memory $peak kB, with a small picture $base kB"
    quit
done

# The settings of this installation put the limit at 100 x 100 pixels.
rm "$E2E_DIR/install/config"
cp -r "$(dirname "$PELLIMO")/config" "$E2E_DIR/install/config"
sed -i 's/^large_picture_limit .*/large_picture_limit 100 100/' "$E2E_DIR/install/config/settings.txt"
cp "$PICS/cat.png" "$PICS/large.png"
# The question is the window's own pop-up, not an outside dialog program.
START_DEBUG=events,layout
start_on large.png
e2e_wait_output "^question: large.png is 200 x 150 pixels \(0 MiB\)\. Open it anyway\?$"
e2e_wait_node QUESTION_POPUP
e2e_shot "$E2E_DIR/question.ppm"
e2e_focus
before=$(e2e_output_lines)
e2e_key Escape
e2e_wait_output "^question answered: no$" 3000 "$before"
e2e_wait_output "^Could not open large.png: the picture is 200 x 150 pixels, at or above large_picture_limit in config/settings.txt$" 3000 "$before"
e2e_wait_node_gone QUESTION_POPUP
quit
start_on large.png
e2e_wait_node BUTTON_QUESTION_YES
e2e_click_node BUTTON_QUESTION_YES
expect_title "Pellimo  |  0.5.1  |  large.png"
quit
[ -e "$ARGS" ] && grep -qx -- "--question" "$ARGS" && e2e_fail "an outside dialog program was asked: $(cat "$ARGS")"
echo PASS
