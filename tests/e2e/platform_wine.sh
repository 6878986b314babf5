# Sourced by lib.sh when E2E_PLATFORM=wine: PELLIMO is pellimo.exe and runs
# under Wine in the prefix WINEPREFIX, which a setup test booted once. Wine's
# windows are X11 windows of the process's own PID, so every helper above
# works on them. Each test ends that prefix's server, and with it whatever
# the test left running inside Wine.
: "${WINEPREFIX:?WINEPREFIX must name a booted Wine prefix}"
export WINEPREFIX WINEDEBUG=${WINEDEBUG:--all}
command -v wine >/dev/null || e2e_skip "wine is not installed"
# Without a window manager Wine waits two seconds for every destroyed window to
# be withdrawn, so closing takes that long; deadlines only bound failing waits.
[ "$E2E_TIME_SCALE" -ge 4 ] || E2E_TIME_SCALE=4
E2E_DROPPED_PREFIX=Z:

wine_cleanup() {
    wineserver -k 2>/dev/null
    wineserver -w 2>/dev/null
    e2e_cleanup
}
trap wine_cleanup EXIT

e2e_start_pellimo() {
    e2e_install
    PELLIMO_DEBUG=events "$@" wine "$INSTALLED" ${PELLIMO_ARGS[@]+"${PELLIMO_ARGS[@]}"} \
        >"$OUT" 2>"$E2E_DIR/pellimo.err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
}

# The probe of the platform tests paints nothing but the background; under
# Wine the program itself takes its place, so only its window is waited for.
e2e_start_all() {
    e2e_start_xvfb
    e2e_start_pellimo "$@"
    e2e_wait_window 15000
}

# Windows keeps only the newest pointer move in the queue, so the points of a
# drag that come faster than the program reads them would merge and the
# stroke lose its corners: each one is waited for (the trace has screen
# coordinates; mark is the line count of the drag that calls this).
e2e_drag_moved() {
    local position
    position=$(xdotool getwindowgeometry "$WIN" | awk '/Position/ {print $2}')
    e2e_wait_output "^event pointer $((${position%,*} + $1)) $((${position#*,} + $2)) " 3000 "$mark"  # mark: where the drag began
}

# Wine mirrors the X clipboard into the Windows one a moment after an X
# program takes it: until its own clipboard window owns it, a paste still
# sees what the Windows programs left there.
e2e_clip_taken_by_x() {
    : "${CLIPBOARD_PROBE:?CLIPBOARD_PROBE must name the clipboard probe}"
    e2e_poll 5000 "Wine did not take the clipboard over for the X program" wine "$CLIPBOARD_PROBE" x-owns
}
