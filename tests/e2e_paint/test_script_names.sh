#!/bin/bash
# Greek and Cyrillic file names in the top bar come from the interface font
# itself, with no outline font to fall back on: letters that look like Latin
# ones draw the Latin pixels, and the other letters are ink, not the box.
source "$(dirname "$0")/../e2e/lib.sh"
e2e_use_portable_copy
e2e_start_xvfb
# A fontconfig that knows no fonts: whatever the bitmap fonts lack is the box.
printf '<?xml version="1.0"?>\n<fontconfig></fontconfig>\n' >"$E2E_DIR/fonts.conf"
export FONTCONFIG_FILE="$E2E_DIR/fonts.conf"

BOXED="$(printf '\xee\x80\x80')ук"  # a private-use character, then Cyrillic
python3 "$E2E_SHOTS_PY" make "$E2E_DIR/plain.png" 64 48 ffffffff
for name in ABE ΑΒΕ АВЕ Жук Ωμέγα "$BOXED"; do
    cp "$E2E_DIR/plain.png" "$E2E_DIR/$name.png"
done

e2e_file_name_shot "$E2E_DIR/ABE.png" latin
latin=("${NAME[@]}")
for shot in greek:ΑΒΕ cyrillic:АВЕ; do
    e2e_file_name_shot "$E2E_DIR/${shot#*:}.png" "${shot%%:*}"
    [ "${NAME[*]}" = "${latin[*]}" ] || e2e_fail "the ${shot%%:*} name is placed at ${NAME[*]}, the Latin one at ${latin[*]}"
    [ "$(e2e_check diffbox "$E2E_DIR/latin.ppm" "$E2E_DIR/${shot%%:*}.ppm" "${NAME[0]}" "${NAME[1]}" \
        $((NAME[0] + NAME[2])) $((NAME[1] + NAME[3])))" = none ] ||
        e2e_fail "the ${shot%%:*} ${shot#*:} is not drawn like the Latin ABE"
done

e2e_file_name_shot "$E2E_DIR/$BOXED.png" boxed
for shot in cyrillic:Жук greek:Ωμέγα; do
    e2e_file_name_shot "$E2E_DIR/${shot#*:}.png" "${shot%%:*}"
    first=("${NAME[0]}" "${NAME[1]}" $((NAME[0] + 12)) $((NAME[1] + NAME[3])))
    [ "$(e2e_check diffbox "$E2E_DIR/boxed.ppm" "$E2E_DIR/${shot%%:*}.ppm" "${first[@]}")" != none ] ||
        e2e_fail "the first letter of ${shot#*:}.png is drawn as the box"
done
echo "PASS"
