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
# The session's own bus, and a desktop portal on it, stay out of the tests:
# a test that wants one starts its own.
unset DBUS_SESSION_BUS_ADDRESS
export XDG_RUNTIME_DIR="$E2E_DIR"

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
    [ -z "${E2E_SHOTS:-}" ] || [ -z "$WIN" ] || xh screenshot "$WIN" "$E2E_SHOTS/failed.ppm" 2>/dev/null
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

# Runs the command until it succeeds, for at most $1 ms (times the scale);
# returns 1 when it never did. The one poll of every wait.
e2e_until() {
    local deadline=$(($(e2e_now_ms) + $1 * E2E_TIME_SCALE))
    shift
    E2E_WHY=""
    until "$@"; do
        [ "$(e2e_now_ms)" -lt "$deadline" ] || return 1
        sleep 0.02
    done
}

# e2e_until that fails saying $2 and, when the command left one, E2E_WHY.
e2e_poll() {
    local what=$2 timeout=$1
    shift 2
    e2e_until "$timeout" "$@" || e2e_fail "$what${E2E_WHY:+: $E2E_WHY}"
}

# The X helper never reports its own small leaks of Xlib internals.
xh() { ASAN_OPTIONS=detect_leaks=0 "$XHELPER" "$@"; }

e2e_xvfb_ready() {
    grep -q '^[0-9][0-9]*$' "$E2E_DIR/displayfd" 2>/dev/null || { E2E_WHY=$(cat "$E2E_DIR/xvfb.log"); return 1; }
}

# The screen's depth is E2E_XVFB_DEPTH (default 24), its size E2E_XVFB_SIZE
# (default 1280x800); E2E_XVFB_ARGS are further server options, such as
# "-extension Composite".
e2e_start_xvfb() {
    command -v Xvfb >/dev/null || e2e_skip "Xvfb is not installed"
    : >"$E2E_DIR/displayfd"
    # shellcheck disable=SC2086
    Xvfb -screen 0 "${E2E_XVFB_SIZE:-1280x800}x${E2E_XVFB_DEPTH:-24}" ${E2E_XVFB_ARGS:-} -nolisten tcp -noreset -displayfd 5 5>"$E2E_DIR/displayfd" 2>"$E2E_DIR/xvfb.log" &
    E2E_PIDS+=($!)
    # Xvfb writes the display number followed by a newline once it accepts clients.
    e2e_poll 10000 "Xvfb did not start" e2e_xvfb_ready
    export DISPLAY=":$(head -n 1 "$E2E_DIR/displayfd")"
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
# The copy keeps the program's extension (Wine runs programs by their .exe name).
e2e_use_portable_copy() {
    local app="$E2E_DIR/app" ext=""
    [[ $PELLIMO == *.exe ]] && ext=.exe
    mkdir -p "$app/cache"
    cp "$PELLIMO" "$app/pellimo_portable$ext" || e2e_fail "cannot copy the program"
    ln -s "$(dirname "$PELLIMO")/config" "$app/config"
    ln -s "$(dirname "$PELLIMO")/plugins" "$app/plugins"
    PELLIMO="$app/pellimo_portable$ext"
}

e2e_start_pellimo() {
    e2e_install
    PELLIMO_DEBUG=events "$@" "$INSTALLED" >"$OUT" 2>"$E2E_DIR/pellimo.err" &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
}

# Starts the program from folder $1 with the arguments after it, as "pellimo
# name" typed in that folder. Variables set before the call (PELLIMO_DEBUG,
# events alone without it; PATH; a fake dialog's) reach the program.
e2e_start_in() {
    local folder=$1
    shift
    e2e_install
    (cd "$folder" && PELLIMO_DEBUG=${PELLIMO_DEBUG:-events} exec "$INSTALLED" "$@" >"$OUT" 2>"$E2E_DIR/pellimo.err") &
    PELLIMO_PID=$!
    E2E_PIDS+=("$PELLIMO_PID")
}

# Waits for the program's mapped window; sets WIN.
e2e_wait_window() {
    local timeout_ms=$((${1:-5000} * E2E_TIME_SCALE))
    WIN=$(xh find-window "$PELLIMO_PID" "$timeout_ms") || e2e_fail "no window within $timeout_ms ms"
}

# Starts the program, waits for its window and focuses it; the pointer rests
# on the empty middle of the top bar, where nothing is hovered.
e2e_start_focused() {
    e2e_start_pellimo "$@"
    e2e_wait_window
    e2e_focus
    e2e_move 600 8
}

# Whether the output has a line matching the extended regular expression $1
# after line $2.
e2e_output_has() { tail -n +"$(($2 + 1))" "$OUT" | grep -Eq -- "$1"; }

# Waits until the output has a line matching the extended regular expression,
# counting only lines after line $3 (default 0).
e2e_wait_output() { e2e_poll "${2:-3000}" "no output line matching /$1/" e2e_output_has "$1" "${3:-0}"; }

e2e_output_lines() { wc -l <"$OUT"; }

# Event lines after line $1 that match $2.
e2e_events_after() { tail -n +"$(($1 + 1))" "$OUT" | grep -E -- "$2"; }

# Returns once every input sent so far has been handled and what it changed is
# on the screen. The program answers a ping in its event loop, in order with
# the input queued before it, and paints (synchronously) at the end of that
# turn; a second ping, sent only once the first was answered, comes in on a
# later turn, after that painting.
e2e_settle() {
    local i
    for i in 1 2; do
        [ "$(xh ping "$WIN")" = pong ] || e2e_fail "the program does not answer pings"
    done
}

e2e_filled() {
    local result
    result=$(xh count-other "$WIN" "$1") || e2e_fail "cannot read the window's pixels"
    [ "$result" = 0 ] || { E2E_WHY="$result pixels differ"; return 1; }
}

# Waits until every pixel of the window has the colour $1 (default: background).
e2e_wait_filled() {
    local colour=${1:-$BACKGROUND}
    e2e_poll "${2:-2000}" "window not filled with $colour" e2e_filled "$colour"
}

e2e_expect_pixel() {
    local got
    got=$(xh pixel "$WIN" "$1" "$2") || e2e_fail "cannot read pixel $1,$2"
    [ "$got" = "$3" ] || e2e_fail "pixel $1,$2 is $got, expected $3"
}

e2e_pixel_is() {
    local got
    got=$(xh pixel "$WIN" "$1" "$2") || e2e_fail "cannot read pixel $1,$2"
    [ "$got" = "$3" ] || { E2E_WHY="pixel $1,$2 is $got, expected $3"; return 1; }
}

# Waits until the window pixel x y has the colour 0xAARRGGBB ($4 says what it
# is), for at most $5 ms (default 3000).
e2e_wait_pixel() { e2e_poll "${5:-3000}" "${4:-pixel $1,$2}" e2e_pixel_is "$1" "$2" "$3"; }

# ---------------------------------------------------------------- screenshots
# Colours in screenshots, RRGGBB; the two squares of the transparency checkerboard.
BLACK=000000 WHITE=ffffff RED=ff0000 BLUE=0000ff
CHECKER=(dddddd eeeeee)
E2E_SHOTS_PY="$(dirname "${BASH_SOURCE[0]}")/shots.py"

# Checks and reads screenshots and pictures (see shots.py).
e2e_check() {
    command -v python3 >/dev/null || e2e_skip "python3 reads the screenshots"
    python3 "$E2E_SHOTS_PY" "$@"
}

# E2E_SHOTS names a folder that keeps the screenshots for a look.
e2e_shot() {
    xh screenshot "$WIN" "$1" || e2e_fail "cannot take a screenshot"
    [ -z "${E2E_SHOTS:-}" ] || cp "$1" "$E2E_SHOTS/"
}

e2e_shot_holds() {
    local file="$E2E_DIR/$1.ppm" check=$2
    shift 2
    e2e_shot "$file"
    e2e_check "$check" "$file" "$@" 2>"$E2E_DIR/why" || { E2E_WHY="$(cat "$E2E_DIR/why")"; return 1; }
}

# Takes screenshots named $1 ($E2E_DIR/$1.ppm) until the check "$2 <file> ${@:3}" holds.
e2e_wait_shot() { e2e_poll 3000 "$1" e2e_shot_holds "$@"; }

# x y w h of the widest area of colour $1 (default white) in the screenshot box.
e2e_canvas_box() {
    e2e_shot "$E2E_DIR/box.ppm"
    e2e_check box "$E2E_DIR/box.ppm" "$@"
}

# Keeps the last e2e_canvas_box screenshot as $E2E_DIR/$1.ppm.
e2e_keep_shot() { cp "$E2E_DIR/box.ppm" "$E2E_DIR/$1.ppm"; }

e2e_box_is() {
    local box
    box=($(e2e_canvas_box "$3" 2>/dev/null))
    if [ "${box[2]:-}" = "$1" ] && [ "${box[3]:-}" = "$2" ] && { [ -z "${4:-}" ] || [ "${box[0]} ${box[1]}" = "$4 $5" ]; }; then
        CANVAS=("${box[@]}")
        return 0
    fi
    E2E_WHY="it is at '${box[*]:-}'"
    return 1
}

# Waits until the area of colour $3 (default white) is $1 wide and $2 high, at
# $4 $5 when given; sets CANVAS to its x y w h.
e2e_wait_box() {
    local colour=${3:-$WHITE}
    e2e_poll 5000 "no $colour area at '${4:-} ${5:-} $1 $2'" e2e_box_is "$1" "$2" "$colour" "${4:-}" "${5:-}"
}

# Waits until the blank canvas shows whole at zoom 1, at $1 $2 when given; sets CANVAS.
e2e_wait_canvas_at() { e2e_wait_box 800 600 "$WHITE" "$@"; }

# Waits for the blank canvas at zoom 1 with the pointer outside it; sets X and
# Y, its window position.
e2e_find_canvas() {
    e2e_move 600 8
    e2e_wait_canvas_at
    X=${CANVAS[0]} Y=${CANVAS[1]}
}

# The pointer rests on one canvas pixel far from every stroke, so the tool's
# preview square lies at the same place in every screenshot that is compared.
e2e_park() { e2e_move $((X + 700)) $((Y + 500)); }

# ---------------------------------------------------------------- the layout trace
# With PELLIMO_DEBUG=layout the program writes a line "layout INDEX ELEMENT
# CLASS x y w h" for every laid-out node, each pass from node 0 on. The node
# helpers read the most recent complete pass: the last one another line
# follows, or the last of the output once the output has stopped growing with
# the program asleep (a pass is written in one go, never across a wait).
e2e_layout_read() {  # element, nth, after line
    local size
    size=$(stat -c %s "$OUT")
    E2E_LAYOUT=$(awk -v id="$1" -v nth="$2" -v after="$3" '
        NR <= after { next }
        $1 == "layout" && $2 == 0 { if (open) done = found; open = 1; k = 0; found = "-" }
        $1 == "layout" && open { if ($3 == id && ++k == nth) found = $5 " " $6 " " $7 " " $8; next }
        open { done = found; open = 0 }
        END {
            if (open) print "open", found
            else if (done != "") print "done", done
            else print "none"
        }' "$OUT")
    case $E2E_LAYOUT in open*) ;; *) return 0 ;; esac
    [ "$size" = "$E2E_LAYOUT_SIZE" ] && e2e_program_asleep && return 0
    E2E_LAYOUT_SIZE=$size
    return 1
}

# Whether the program waits in a sleep (for events) or has ended.
e2e_program_asleep() {
    [ ! -e "/proc/$PELLIMO_PID" ] || grep -q '^[0-9]* (.*) [SZ]' "/proc/$PELLIMO_PID/stat" 2>/dev/null
}

# Whether the most recent complete pass after output line $3 (default 0)
# places the $2-th node (default the first) of element $1; sets NX NY NW NH,
# its window rectangle.
e2e_node_placed() {
    local state rect
    E2E_LAYOUT_SIZE=""
    e2e_poll 3000 "the layout trace does not settle" e2e_layout_read "$1" "${2:-1}" "${3:-0}"
    read -r state rect <<<"$E2E_LAYOUT"
    [ -n "$rect" ] && [ "$rect" != - ] || return 1
    read -r NX NY NW NH <<<"$rect"
}

e2e_node_rect() { e2e_node_placed "$@" || e2e_fail "the layout places no node $1${2:+ (number $2)}"; }
e2e_node_gone() { ! e2e_node_placed "$1"; }

# Opens file $1 at start-up, screenshots the window into $E2E_DIR/$2.ppm with
# the pointer off every element, and quits; sets NAME to the FILE_NAME node's
# x y w h, where the top bar shows the file's name.
e2e_file_name_shot() {
    e2e_install
    PELLIMO_DEBUG=events,layout "$INSTALLED" "$1" >"$OUT" 2>"$E2E_DIR/pellimo.err" &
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

# Waits until a layout pass after output line $2 (default 0) places element $1; sets NX NY NW NH.
e2e_wait_node() { e2e_poll 3000 "$1 is not shown" e2e_node_placed "$1" 1 "${2:-0}"; }
e2e_wait_node_gone() { e2e_poll 3000 "$1 is still shown" e2e_node_gone "$1"; }

# ---------------------------------------------------------------- input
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

# Two presses of one button less than 400 ms and 4 pixels apart make a double
# click. Presses through e2e_click_at and e2e_drag keep beyond that: the one
# rule where a test waits for time itself. A press is noted once its release is
# in the trace, which is after the server stamped it.
E2E_PRESS_MS=(0 0 0 0) E2E_PRESS_X=(0 0 0 0) E2E_PRESS_Y=(0 0 0 0)
e2e_press_apart() {  # button x y
    local b=$1 dx=$(($2 - E2E_PRESS_X[$1])) dy=$(($3 - E2E_PRESS_Y[$1])) since
    [ "${E2E_PRESS_MS[b]}" != 0 ] && [ "${dx#-}" -lt 4 ] && [ "${dy#-}" -lt 4 ] || return 0
    since=$(($(e2e_now_ms) - E2E_PRESS_MS[b]))
    [ "$since" -ge 450 ] || sleep "0.$(printf '%03d' $((450 - since)))"
}

# Presses and releases button $1 at x y, moving the pointer through the
# further points between, and waits until the program has the release.
e2e_press_moves() {
    local b=$1 x=$2 y=$3 mark
    shift 3
    e2e_press_apart "$b" "$x" "$y"
    mark=$(e2e_output_lines)
    e2e_move "$x" "$y"
    xdotool mousedown "$b" || e2e_fail "mousedown $b"
    while [ $# -ge 2 ]; do
        e2e_move "$1" "$2"
        e2e_drag_moved "$1" "$2"
        shift 2
    done
    xdotool mouseup "$b" || e2e_fail "mouseup $b"
    e2e_wait_output "^event button 1 $((259 + b)) " 3000 "$mark"
    E2E_PRESS_MS[b]=$(e2e_now_ms) E2E_PRESS_X[b]=$x E2E_PRESS_Y[b]=$y
}

# Called after each point of a drag; a platform whose pointer moves may merge
# waits there.
e2e_drag_moved() { :; }

# Clicks with button $3 (default left) at window position $1 $2.
e2e_click_at() { e2e_press_moves "${3:-1}" "$1" "$2"; }

# Drags with button $1 from x y through the further points; xdotool jumps
# between them and the program joins the samples.
e2e_drag() { e2e_press_moves "$@"; }

# Clicks the middle of the $2-th node (default the first) of element $1.
e2e_click_node() {
    e2e_node_rect "$1" "${2:-1}"
    e2e_click_at $((NX + NW / 2)) $((NY + NH / 2))
}

# Clicks the input field of element $1, types $2 into it and presses Enter.
e2e_type_into() {
    e2e_click_node "$1"
    xdotool type --delay 30 -- "$2" || e2e_fail "cannot type $2"
    e2e_key Return
}

# ---------------------------------------------------------------- the clipboard
e2e_clip_offers() { xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -qxF -- "$1"; }
e2e_clip_text() { timeout $((10 * E2E_TIME_SCALE)) xclip -selection clipboard -o 2>/dev/null; }
e2e_clip_holds() {
    local got
    got=$(e2e_clip_text)
    [ "$got" = "$1" ] || { E2E_WHY="it holds '$got'"; return 1; }
}

# Waits until the clipboard holds exactly the text $1 ($2 says why).
e2e_wait_clip() { e2e_poll 3000 "the clipboard does not hold '$1' (${2:-})" e2e_clip_holds "$1"; }

# Starts xclip as the CLIPBOARD owner of file $2 under target $1 (empty: as
# text under xclip's own targets); sets OWNER.
e2e_xclip_own() {
    if [ -n "$1" ]; then
        xclip -quiet -selection clipboard -t "$1" -i "$2" >/dev/null 2>&1 &
    else
        xclip -quiet -selection clipboard -i "$2" >/dev/null 2>&1 &
    fi
    OWNER=$!
    E2E_PIDS+=("$OWNER")
    if [ -n "$1" ]; then
        # A previous owner may offer the same target: only xclip's own list says it took over.
        e2e_poll 3000 "xclip did not take the clipboard for $1" e2e_clip_offers_only "$1"
    else
        e2e_poll 3000 "xclip did not take the clipboard" e2e_clip_holds "$(cat "$2")"
    fi
    e2e_clip_taken_by_x
}

# Whether the clipboard offers target $1 and nothing else beside TARGETS, as xclip does.
e2e_clip_offers_only() {
    local targets
    targets=$(xclip -selection clipboard -t TARGETS -o 2>/dev/null | grep -vx TARGETS)
    [ "$targets" = "$1" ] || { E2E_WHY="the clipboard offers: $(echo $targets)"; return 1; }
}

# Waits until the program would see the X program that now owns the
# clipboard; a platform that mirrors the X clipboard (Wine) waits for it.
e2e_clip_taken_by_x() { :; }

# xclip's reading of target $1 into file $2.
e2e_xclip_get() {
    timeout $((60 * E2E_TIME_SCALE)) xclip -selection clipboard -t "$1" -o >"$2" 2>/dev/null ||
        e2e_fail "xclip could not read $1"
}

# ---------------------------------------------------------------- files and exits
# What stands before a Unix path when the program names a file it was handed
# (Wine hands over Z:/tmp/x for /tmp/x).
E2E_DROPPED_PREFIX=""

# Waits until file $1 exists and is not empty.
e2e_wait_file() { e2e_poll 3000 "$1 was not written" test -s "$1"; }

# Ends a process this test started, by its PID.
e2e_stop() {
    kill "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    e2e_forget_pid "$1"
}

# An ended child stays a zombie until waited for; that counts as ended.
e2e_ended() { [ ! -e "/proc/$PELLIMO_PID" ] || grep -q '^[0-9]* (.*) Z' "/proc/$PELLIMO_PID/stat" 2>/dev/null; }

# Waits for the program to end; sets EXIT_CODE.
e2e_wait_exit() {
    e2e_poll "${1:-3000}" "program still running after ${1:-3000} ms" e2e_ended
    wait "$PELLIMO_PID"
    EXIT_CODE=$?
    e2e_forget_pid "$PELLIMO_PID"
}

# The program ended, or it asks whether to save the changes (after line $1).
e2e_ended_or_asked() { e2e_ended || e2e_output_has '^prompt: Save changes to' "$1"; }

# Closes the window as a window manager would; a picture with unsaved changes
# is closed without saving (D). The program must end with 0 within $1 ms
# (default 3000).
e2e_quit() {
    local before
    before=$(e2e_output_lines)
    xh close "$WIN" || e2e_fail "cannot close the window"
    e2e_poll "${1:-3000}" "the program neither ended nor asked to save" e2e_ended_or_asked "$before"
    e2e_ended || e2e_key d
    e2e_wait_exit "${1:-3000}"
    [ "$EXIT_CODE" = 0 ] || { cat "$E2E_DIR/pellimo.err" >&2; e2e_fail "exit code $EXIT_CODE"; }
}

# The usual start: a server, the program, its window painted in the background.
e2e_start_all() {
    e2e_start_xvfb
    e2e_start_pellimo "$@"
    e2e_wait_window
    e2e_wait_filled
}

# ---------------------------------------------------------------- other systems
# E2E_PLATFORM names a file beside this one that starts the program its own
# way (platform_wine.sh: the Windows program under Wine).
[ -z "${E2E_PLATFORM:-}" ] || source "$(dirname "${BASH_SOURCE[0]}")/platform_${E2E_PLATFORM}.sh"
