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

python3 "$E2E_SHOTS_PY" make "$E2E_DIR/plain.png" 64 48 ffffffff
for name in ABE ΑΒΕ АВЕ Жук Ωμέγα "$(printf '\xee\x80\x80')ук"; do
    cp "$E2E_DIR/plain.png" "$E2E_DIR/$name.png"
done
name_shot() {  # file, screenshot name: sets NAME to the FILE_NAME node's x y w h
    e2e_install
    PELLIMO_DEBUG=events,layout "$INSTALLED" "$E2E_DIR/$1.png" >"$OUT" 2>"$E2E_DIR/pellimo.err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
    e2e_wait_window
    e2e_focus
    e2e_move 600 8
    e2e_settle
    e2e_node_rect FILE_NAME
    e2e_shot "$E2E_DIR/$2.ppm"
    NAME=("$NX" "$NY" "$NW" "$NH")
    e2e_quit
}
name_shot ABE latin
latin_name=("${NAME[@]}")
for shot in greek:ΑΒΕ cyrillic:АВЕ; do
    name_shot "${shot#*:}" "${shot%%:*}"
    [ "${NAME[*]}" = "${latin_name[*]}" ] || e2e_fail "the ${shot%%:*} name is placed at ${NAME[*]}, the Latin one at ${latin_name[*]}"
    [ "$(e2e_check diffbox "$E2E_DIR/latin.ppm" "$E2E_DIR/${shot%%:*}.ppm" "${NAME[0]}" "${NAME[1]}" \
        $((NAME[0] + NAME[2])) $((NAME[1] + NAME[3])))" = none ] ||
        e2e_fail "the ${shot%%:*} ${shot#*:} is not drawn like the Latin ABE"
done

name_shot "$(printf '\xee\x80\x80')ук" boxed
for shot in cyrillic:Жук greek:Ωμέγα; do
    name_shot "${shot#*:}" "${shot%%:*}"
    first=("${NAME[0]}" "${NAME[1]}" $((NAME[0] + 12)) $((NAME[1] + NAME[3])))
    [ "$(e2e_check diffbox "$E2E_DIR/boxed.ppm" "$E2E_DIR/${shot%%:*}.ppm" "${first[@]}")" != none ] ||
        e2e_fail "the first letter of ${shot#*:}.png is drawn as the box"
done
echo "PASS"
