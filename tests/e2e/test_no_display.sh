#!/bin/bash
# Without a display the program says so in one line and exits with 1.
source "$(dirname "$0")/lib.sh"

for display in unset ":97531"; do
    if [ "$display" = unset ]; then
        env -u DISPLAY "$PELLIMO" >"$OUT" 2>"$E2E_DIR/err" &
    else
        DISPLAY=$display "$PELLIMO" >"$OUT" 2>"$E2E_DIR/err" &
    fi
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
    e2e_wait_exit 5000
    [ "$EXIT_CODE" = 1 ] || e2e_fail "DISPLAY $display: exit code $EXIT_CODE"
    lines=$(wc -l <"$OUT")
    [ "$lines" = 1 ] || e2e_fail "DISPLAY $display: $lines lines of output"
    grep -q "display" "$OUT" || e2e_fail "DISPLAY $display: the line does not name the display"
done
grep -q '":97531"' "$OUT" || e2e_fail "the line does not name the display it tried"
echo "PASS"
