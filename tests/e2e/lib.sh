# Sourced by every end-to-end test. Each test gets its own Xvfb (which picks a
# free display number itself, so tests run side by side under ctest -j) and its
# own temporary directory; every process started here is ended by its PID when
# the test exits, however it exits.
#
# Needs PELLIMO (the program) and XHELPER (tests/e2e/xhelper) in the environment.
set -u

: "${PELLIMO:?PELLIMO must name the program}"
: "${XHELPER:?XHELPER must name the xhelper tool}"
# Deadlines are multiplied by this on slow machines (sanitizer builds, loaded CI).
E2E_TIME_SCALE=${E2E_TIME_SCALE:-1}
BACKGROUND=0xffdfe9f5

E2E_DIR=$(mktemp -d "${TMPDIR:-/tmp}/pellimo-e2e.XXXXXX")
E2E_PIDS=()
PELLIMO_PID=""
WIN=""
OUT="$E2E_DIR/pellimo.out"

e2e_cleanup() {
    local i
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        kill "${E2E_PIDS[i]}" 2>/dev/null
    done
    for ((i = ${#E2E_PIDS[@]} - 1; i >= 0; i--)); do
        wait "${E2E_PIDS[i]}" 2>/dev/null
    done
    rm -rf "$E2E_DIR"
}
trap e2e_cleanup EXIT

e2e_forget_pid() {
    local kept=() p
    for p in "${E2E_PIDS[@]}"; do [ "$p" = "$1" ] || kept+=("$p"); done
    E2E_PIDS=("${kept[@]}")
}

e2e_fail() {
    echo "FAIL: $*" >&2
    if [ -s "$OUT" ]; then
        echo "--- last program output:" >&2
        tail -n 40 "$OUT" >&2
    fi
    exit 1
}

e2e_skip() {
    echo "SKIP: $*" >&2
    exit 77
}

# Milliseconds since the epoch.
e2e_now_ms() { echo $(($(date +%s%N) / 1000000)); }

# The X helper never reports its own small leaks of Xlib internals.
xh() { ASAN_OPTIONS=detect_leaks=0 "$XHELPER" "$@"; }

e2e_start_xvfb() {
    command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
    local fd_file="$E2E_DIR/displayfd"
    : >"$fd_file"
    Xvfb -screen 0 1280x800x24 -nolisten tcp -noreset -displayfd 5 5>"$fd_file" 2>"$E2E_DIR/xvfb.log" &
    E2E_PIDS+=($!)
    local deadline=$(($(e2e_now_ms) + 10000 * E2E_TIME_SCALE))
    # Xvfb writes the display number followed by a newline once it accepts clients.
    while ! grep -q '^[0-9][0-9]*$' "$fd_file" 2>/dev/null; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "Xvfb did not start: $(cat "$E2E_DIR/xvfb.log")"
        sleep 0.02
    done
    export DISPLAY=":$(head -n 1 "$fd_file")"
}

# Starts the program (optionally behind a wrapper such as "unshare --ipc") with
# its event trace on; its standard output goes to $OUT.
# The program runs from an installation of its own (its config/ and plugins/
# linked, an empty cache/), so tests side by side never share session files.
e2e_install() {
    local dir="$E2E_DIR/install" built
    built=$(dirname "$PELLIMO")
    if [ ! -x "$dir/$(basename "$PELLIMO")" ]; then
        mkdir -p "$dir/cache"
        cp "$PELLIMO" "$dir/"
        [ -d "$built/config" ] && ln -s "$built/config" "$dir/config"
        [ -d "$built/plugins" ] && ln -s "$built/plugins" "$dir/plugins"
    fi
    INSTALLED="$dir/$(basename "$PELLIMO")"
}

# Makes PELLIMO a portable copy: it neither reads nor writes a state file, so
# tools and colours start at their defaults whatever other runs left behind.
e2e_use_portable_copy() {
    local app="$E2E_DIR/app"
    mkdir -p "$app/cache"
    cp "$PELLIMO" "$app/pellimo_portable" || e2e_fail "cannot copy the program"
    ln -s "$(dirname "$PELLIMO")/config" "$app/config"
    ln -s "$(dirname "$PELLIMO")/plugins" "$app/plugins"
    PELLIMO="$app/pellimo_portable"
}

e2e_start_pellimo() {
    e2e_install
    PELLIMO_DEBUG=events "$@" "$INSTALLED" >"$OUT" 2>"$E2E_DIR/pellimo.err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
}

# Waits for the program's mapped window; sets WIN.
e2e_wait_window() {
    local timeout_ms=$((${1:-5000} * E2E_TIME_SCALE))
    WIN=$(xh find-window "$PELLIMO_PID" "$timeout_ms") || e2e_fail "no window within $timeout_ms ms"
}

# Waits until the output has a line matching the extended regular expression,
# counting only lines after line $3 (default 0).
e2e_wait_output() {
    local pattern=$1 timeout_ms=$((${2:-3000} * E2E_TIME_SCALE)) after=${3:-0}
    local deadline=$(($(e2e_now_ms) + timeout_ms))
    until tail -n +"$((after + 1))" "$OUT" | grep -Eq -- "$pattern"; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "no output line matching /$pattern/"
        sleep 0.02
    done
}

e2e_output_lines() { wc -l <"$OUT"; }

# Event lines after line $1 that match $2.
e2e_events_after() { tail -n +"$(($1 + 1))" "$OUT" | grep -E -- "$2"; }

# Waits until every pixel of the window has the colour $1 (default: background).
e2e_wait_filled() {
    local colour=${1:-$BACKGROUND} timeout_ms=$((${2:-2000} * E2E_TIME_SCALE)) result
    local deadline=$(($(e2e_now_ms) + timeout_ms))
    while :; do
        result=$(xh count-other "$WIN" "$colour") || e2e_fail "cannot read the window's pixels"
        [ "$result" = 0 ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "window not filled with $colour: $result pixels differ"
        sleep 0.05
    done
}

e2e_expect_pixel() {
    local got
    got=$(xh pixel "$WIN" "$1" "$2") || e2e_fail "cannot read pixel $1,$2"
    [ "$got" = "$3" ] || e2e_fail "pixel $1,$2 is $got, expected $3"
}

# Waits until the window pixel x y has the colour 0xAARRGGBB ($4 says what it is).
e2e_wait_pixel() {
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE)) got
    while :; do
        got=$(xh pixel "$WIN" "$1" "$2") || e2e_fail "cannot read pixel $1,$2"
        [ "$got" = "$3" ] && return 0
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "pixel $1,$2 is $got, expected $3 ${4:+($4)}"
        sleep 0.05
    done
}

# Starts xclip as the CLIPBOARD owner of file $2 under target $1; sets OWNER.
e2e_xclip_own() {
    xclip -quiet -selection clipboard -t "$1" -i "$2" >/dev/null 2>&1 &
    OWNER=$!
    E2E_PIDS+=("$OWNER")
    local deadline=$(($(e2e_now_ms) + 3000 * E2E_TIME_SCALE))
    until xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qxF -- "$1"; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "xclip did not take the clipboard for $1"
        sleep 0.02
    done
}

# Ends a process this test started, by its PID.
e2e_stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    e2e_forget_pid "$1"
}

# Waits for the program to end; sets EXIT_CODE.
e2e_wait_exit() {
    local timeout_ms=$((${1:-3000} * E2E_TIME_SCALE))
    local deadline=$(($(e2e_now_ms) + timeout_ms))
    # An ended child stays a zombie until waited for; that counts as ended.
    while [ -e "/proc/$PELLIMO_PID" ] && ! grep -q '^[0-9]* (.*) Z' "/proc/$PELLIMO_PID/stat" 2>/dev/null; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || e2e_fail "program still running after $timeout_ms ms"
        sleep 0.01
    done
    wait "$PELLIMO_PID"
    EXIT_CODE=$?
    e2e_forget_pid "$PELLIMO_PID"
}

# xdotool helpers. Without a window manager the focus follows the pointer unless
# set, so keyboard input always goes through an explicit focus first.
e2e_focus() { xdotool windowfocus --sync "$WIN" || e2e_fail "cannot focus the window"; }
e2e_key() { xdotool key "$@" || e2e_fail "xdotool key $*"; }
e2e_keydown() { xdotool keydown "$@" || e2e_fail "xdotool keydown $*"; }
e2e_keyup() { xdotool keyup "$@" || e2e_fail "xdotool keyup $*"; }
# Pointer position in window coordinates.
e2e_move() { xdotool mousemove --window "$WIN" "$1" "$2" || e2e_fail "xdotool mousemove $*"; }
e2e_move_screen() { xdotool mousemove "$1" "$2" || e2e_fail "xdotool mousemove $*"; }
e2e_click() { xdotool click "$@" || e2e_fail "xdotool click $*"; }

# The usual start: a server, the program, its window painted in the background.
e2e_start_all() {
    e2e_start_xvfb
    e2e_start_pellimo "$@"
    e2e_wait_window
    e2e_wait_filled
}
