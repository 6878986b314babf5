#!/bin/bash
# The gradient tool on a 256-pixel-wide picture: Esc during a drag leaves the
# picture untouched; a drag across the whole width is a ramp from colour 1
# (black) to colour 2 (white) on every row; a radial drag is a disc around its
# start; Ctrl+Z takes each back.
source "$(dirname "$0")/../e2e/lib.sh"
source "$(dirname "$0")/shapes_lib.sh"
shapes_start
e2e_key g

# The preview shows while the button is held; Esc drops it, and the release
# that follows paints nothing.
shapes_hold 1 $((X + 10)) $((Y + 60)) $((X + 100)) $((Y + 60)) $((X + 200)) $((Y + 60))
e2e_wait_shot preview expect "$X" "$Y" 10 128 000000
e2e_key Escape
e2e_wait_shot cancelled expect "$X" "$Y" 256 128 $WHITE
xdotool mouseup 1
e2e_wait_output "^event button 1 260 "
e2e_settle
e2e_shot "$E2E_DIR/released.ppm"
e2e_check expect "$E2E_DIR/released.ppm" "$X" "$Y" 256 128 $WHITE || e2e_fail "the cancelled drag painted"
e2e_node_gone NOT_SAVED_WARNING || e2e_fail "the cancelled drag marked the picture changed"

# Every row runs from black at x 0 to white at x 255 and never turns back.
ramp() {
    python3 - "$1" "$X" "$Y" <<'PY'
import sys
path, x0, y0 = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
data = open(path, 'rb').read()
parts = data.split(b'\n', 3)
width = int(parts[1].split()[0])
pixels = parts[3]
for y in range(y0, y0 + 128):
    row = [pixels[3 * (y * width + x)] for x in range(x0, x0 + 256)]
    if row[0] != 0 or row[-1] != 255:
        sys.exit("row %d runs from %d to %d" % (y - y0, row[0], row[-1]))
    for i in range(1, 256):
        if row[i] < row[i - 1]:
            sys.exit("row %d turns back at %d: %d after %d" % (y - y0, i, row[i], row[i - 1]))
PY
}
e2e_drag 1 "$X" $((Y + 5)) $((X + 128)) $((Y + 5)) $((X + 255)) $((Y + 5))
e2e_park
e2e_wait_shot linear expect "$X" "$Y" 1 128 000000
ramp "$E2E_DIR/linear.ppm" || e2e_fail "the linear gradient is no ramp"
e2e_key ctrl+z
e2e_wait_shot undone expect "$X" "$Y" 256 128 $WHITE

# Radial: black at the centre, white from the radius of 40 on, all round.
e2e_click_node BUTTON_GRADIENT_MODE 2
e2e_settle
e2e_drag 1 $((X + 128)) $((Y + 64)) $((X + 148)) $((Y + 64)) $((X + 168)) $((Y + 64))
e2e_park
e2e_wait_shot radial expect $((X + 128)) $((Y + 64)) 1 1 000000
for corner in "$X $Y 80 128" "$((X + 176)) $Y 80 128" "$X $Y 256 16" "$X $((Y + 112)) 256 16"; do
    e2e_check expect "$E2E_DIR/radial.ppm" $corner $WHITE || e2e_fail "the radial gradient reaches beyond its radius"
done
grey() { python3 -c "import sys; v = int(sys.argv[1][:2], 16); sys.exit(0 if 0x50 < v < 0xB0 else 1)" "$1"; }
for point in "108 64" "148 64" "128 44" "128 84"; do
    set -- $point
    c=$(e2e_check colours "$E2E_DIR/radial.ppm" $((X + $1)) $((Y + $2)) 1 1 | head -1 | cut -c1-6)
    grey "$c" || e2e_fail "half the radius from the centre ($point) is $c, not a middle grey"
done
e2e_key ctrl+z
e2e_wait_shot undone_radial expect "$X" "$Y" 256 128 $WHITE
echo "PASS"
