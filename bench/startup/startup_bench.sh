#!/bin/bash
# Start-up to the settled first frame, without a file, against a reference
# program measured in the same run: each program is started RUNS times in
# turn, in its own Xvfb, from a portable copy (no session state), under
# perf's sampler. The settled frame is the last sample before the program
# first goes idle for 100 ms; the figures are the wall time from exec to it and
# the processor time spent until then. Needs Xvfb, xdotool and perf.
#
#   bench/startup/startup_bench.sh REFERENCE CANDIDATE [RUNS]
#
# REFERENCE and CANDIDATE are built pellimo executables with config/ and
# plugins/ beside them (for example a build of main and build/pellimo).
set -eu
reference=$(realpath "$1") candidate=$(realpath "$2") runs=${3:-8}
for tool in Xvfb xdotool perf; do
    command -v $tool >/dev/null || { echo "$tool is missing" >&2; exit 1; }
done
work=$(mktemp -d)
xvfb=
trap '[ -n "$xvfb" ] && kill $xvfb 2>/dev/null; rm -rf "$work"' EXIT

# Waits $1 seconds (0.02 by default) without a process of its own.
pause() { read -rt "${1:-0.02}" <> <(:) || true; }

# Prints "WALL_MS CPU_MS" for one start of $1.
one_start() {
    local app="$work/app" samples="$work/perf.data" pid program
    rm -rf "$app"
    mkdir -p "$app/cache"
    cp "$1" "$app/pellimo_portable"
    ln -s "$(dirname "$1")/config" "$app/config"
    ln -s "$(dirname "$1")/plugins" "$app/plugins"
    HOME=$work XDG_RUNTIME_DIR=$work perf record -q -F 20000 -o "$samples" -- "$app/pellimo_portable" \
        >/dev/null 2>&1 &
    pid=$!
    until xdotool search --name Pellimo >/dev/null 2>&1; do pause; done
    program=$(pgrep -P $pid)
    # Idle once its processor time stays the same over a quarter of a second,
    # longer than the gap that marks the settled frame in the samples.
    local before=-1 now
    while true; do
        now=$(awk '{print $14 + $15}' /proc/$program/stat)
        [ "$now" = "$before" ] && break
        before=$now
        pause 0.25
    done
    kill -INT $program
    wait $pid || true
    perf script -i "$samples" -F time 2>/dev/null | awk '
        { t = $1; sub(":", "", t); t *= 1000
          if (!n++) first = t
          else if (t - last > 100) { printf "%.1f %.1f\n", last - first, (n - 1) / 20.0; done = 1; exit }
          last = t }
        END { if (!done) printf "%.1f %.1f\n", last - first, n / 20.0 }'
}

Xvfb -screen 0 1280x800x24 -nolisten tcp -noreset -displayfd 5 5>"$work/display" 2>/dev/null &
xvfb=$!
until [ -s "$work/display" ]; do pause; done
export DISPLAY=:$(head -1 "$work/display")

for ((r = 0; r < runs; r++)); do
    echo "reference $(one_start "$reference")"
    echo "candidate $(one_start "$candidate")"
done > "$work/results"
python3 - "$work/results" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
def column(who, i):
    return sorted(float(r[i]) for r in rows if r[0] == who)
for name, i in (("wall ms", 1), ("processor ms", 2)):
    ref, can = column("reference", i), column("candidate", i)
    print("%-13s reference min %6.1f median %6.1f | candidate min %6.1f median %6.1f | ratio of medians %.2f, of minima %.2f"
          % (name, ref[0], statistics.median(ref), can[0], statistics.median(can),
             statistics.median(can) / statistics.median(ref), can[0] / ref[0]))
PY
