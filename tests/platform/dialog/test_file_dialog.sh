#!/bin/bash
# The file dialog through fake choosers on PATH: the arguments a chooser gets,
# its answer read back as a path list, cancel, failure, an overlong answer, no
# chooser at all, and the window still served while the chooser runs.
source "$(dirname "$0")/../../e2e/lib.sh"

BIN="$E2E_DIR/bin"
KDE_BIN="$E2E_DIR/kde-bin"
EMPTY_BIN="$E2E_DIR/empty-bin"
WORK="$E2E_DIR/work"
ARGS="$E2E_DIR/args"
mkdir -p "$BIN" "$KDE_BIN" "$EMPTY_BIN" "$WORK/rel"

# The fake records its arguments one per line, then answers as told.
cat >"$BIN/zenity" <<'FAKE'
#!/bin/sh
for a in "$@"; do printf '%s\n' "$a"; done >"$FAKE_ARGS"
if [ -n "${FAKE_CLOSE:-}" ]; then
    w=$(ASAN_OPTIONS=detect_leaks=0 "$XHELPER" find-window "$PPID" 5000) || exit 9
    ASAN_OPTIONS=detect_leaks=0 "$XHELPER" close "$w" || exit 9
    # Answer only once the program has taken the window down.
    i=0
    while ASAN_OPTIONS=detect_leaks=0 "$XHELPER" find-window "$PPID" 100 >/dev/null 2>&1; do
        i=$((i + 1))
        [ "$i" -lt 100 ] || exit 9
    done
fi
[ -n "${FAKE_ANSWER_FILE:-}" ] && /bin/cat "$FAKE_ANSWER_FILE"
[ -n "${FAKE_ANSWER+x}" ] && printf '%s\n' "$FAKE_ANSWER"
exit "${FAKE_EXIT:-0}"
FAKE
chmod +x "$BIN/zenity"
cp "$BIN/zenity" "$KDE_BIN/kdialog"
# Choosers in the working directory and in a relative PATH entry must never run.
for decoy in "$WORK/zenity" "$WORK/rel/zenity"; do
    printf '#!/bin/sh\nprintf "/wrong\\n"\n' >"$decoy"
    chmod +x "$decoy"
done

e2e_start_xvfb

# run_probe PATH [VAR=value...]: runs the probe with that PATH; output in $OUT.
run_probe() {
    local path=$1
    shift
    (cd "$WORK" && env PATH="$path" FAKE_ARGS="$ARGS" XHELPER="$XHELPER" "$@" \
        /usr/bin/timeout 30 "$PELLIMO" >"$OUT" 2>"$E2E_DIR/probe.err") || e2e_fail "probe failed: $(cat "$E2E_DIR/probe.err")"
}
expect_output() { diff <(printf '%s\n' "$@") "$OUT" >&2 || e2e_fail "unexpected probe output"; }
expect_args() { diff <(printf '%s\n' "$@") "$ARGS" >&2 || e2e_fail "unexpected chooser arguments"; }

# Open: the chosen path comes back byte for byte; nothing in it reaches a shell.
answer='/tmp/a b/$(touch pwned);`touch pwned2` c.png'
run_probe ":.:rel:$BIN" PROBE_DIR="/tmp/some dir" PROBE_EXTS="png,jpg" FAKE_ANSWER="$answer"
expect_output "answer 0" "path [$answer]"
expect_args --file-selection --title=Open --modal "--filename=/tmp/some dir/" "--file-filter=.png .jpg | *.[pP][nN][gG] *.[jJ][pP][gG]"
[ ! -e "$WORK/pwned" ] && [ ! -e "$WORK/pwned2" ] || e2e_fail "the answer was run by a shell"

# Save: directory and name joined; extensions that are not plain names are
# left out; the chooser asks before it overwrites a file. The patterns match
# any case, so IMG_0001.JPG is listed too.
run_probe "$BIN" PROBE_SAVE=1 PROBE_DIR="/d/" PROBE_NAME="pic.png" PROBE_EXTS="png,p g,*,x|y" FAKE_ANSWER="/d/out.png"
expect_output "answer 0" "path [/d/out.png]"
expect_args --file-selection "--title=Save As" --modal --save --confirm-overwrite --filename=/d/pic.png \
    "--file-filter=.png | *.[pP][nN][gG]"

# No initial path and no extensions: neither option is passed.
run_probe "$BIN" FAKE_ANSWER="/x"
expect_args --file-selection --title=Open --modal

# Cancel answers 0 with an empty list; a failing chooser answers 2.
run_probe "$BIN" FAKE_EXIT=1
expect_output "answer 0"
run_probe "$BIN" FAKE_EXIT=5
expect_output "The file chooser zenity failed (exit 5)" "answer 2"

# An answer longer than the 1 MiB list is drained and dropped, not truncated.
head -c 1100000 /dev/zero | tr '\0' 'a' >"$E2E_DIR/long"
run_probe "$BIN" FAKE_ANSWER_FILE="$E2E_DIR/long"
grep -q "^answer 0$" "$OUT" && ! grep -q "^path" "$OUT" || e2e_fail "overlong answer: $(head -c 200 "$OUT")"

# kdialog when there is no zenity, with its own argument order and filter
# form, attached to the probe's window (whose id differs from run to run).
run_probe "$KDE_BIN" PROBE_DIR="-odd" PROBE_EXTS="png,jpg" FAKE_ANSWER="/k.png"
expect_output "answer 0" "path [/k.png]"
grep -Eq '^[0-9]+$' <(tail -n 1 "$ARGS") || e2e_fail "kdialog was not given a window id: $(cat "$ARGS")"
sed -i '$d' "$ARGS"
expect_args --getopenfilename ./-odd/ "*.png *.PNG *.jpg *.JPG|.png .jpg" --title Open --attach

# No chooser at all.
run_probe "$EMPTY_BIN"
expect_output "No file chooser found: install zenity or kdialog" "answer 5"

# The window is served while the chooser runs: a close request is handled at once.
run_probe "$BIN" FAKE_CLOSE=1 FAKE_ANSWER="/after-close.png"
expect_output "answer 0" "path [/after-close.png]" "closed during dialog"
echo "PASS"
