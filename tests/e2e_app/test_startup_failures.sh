#!/bin/bash
# An installation without a PNG decoder, or without config/ui.txt, cannot build
# its interface: the program says why in one line and exits with 1.
source "$(dirname "$0")/../e2e/lib.sh"

install_dir() {  # a copy of the installation beside the built one, minus $1
    local dir="$E2E_DIR/$2"
    mkdir -p "$dir/cache"
    cp "$PELLIMO" "$dir/pellimo"
    cp -r "$(dirname "$PELLIMO")/config" "$dir/config"
    cp -r "$(dirname "$PELLIMO")/plugins" "$dir/plugins"
    rm -rf "${dir:?}/$1"
    echo "$dir/pellimo"
}

e2e_start_xvfb
for missing in plugins config/ui.txt; do
    program=$(install_dir "$missing" "without-${missing//\//-}")
    "$program" >"$OUT" 2>"$E2E_DIR/err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
    e2e_wait_exit 10000
    [ "$EXIT_CODE" = 1 ] || e2e_fail "without $missing: exit code $EXIT_CODE"
    lines=$(wc -l <"$OUT")
    [ "$lines" = 1 ] || e2e_fail "without $missing: $lines lines of output: $(cat "$OUT")"
    echo "without $missing: $(cat "$OUT")"
done
echo "PASS"
