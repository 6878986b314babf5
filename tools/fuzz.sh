#!/bin/sh
# Runs every fuzz target of the sanitizer build for MINUTES minutes, FUZZ_JOBS
# (default 6) of them at a time, each on a scratch copy of its seeds, and
# prints executions, coverage at the start and the end, and findings.
# Not part of the tests: those replay the seeds for a few seconds.
#   tools/fuzz.sh MINUTES [BUILD_DIR]      (BUILD_DIR defaults to build-san)
# FUZZ_ONLY, an extended regular expression, picks targets by name.
set -eu

# One target, from a line of targets.txt: name|executable|seed folders|arguments.
if [ "${1:-}" = --one ]; then
    line=$2
    name=${line%%|*}; rest=${line#*|}
    exe=${rest%%|*}; rest=${rest#*|}
    seeds=${rest%%|*}; args=${rest#*|}
    dir=$FUZZ_RUNS/$name
    mkdir -p "$dir/corpus" "$dir/artifacts"
    for s in $seeds; do find "$s" -maxdepth 1 -type f -exec cp {} "$dir/corpus/" \; ; done
    # A finding ends the run early; the table counts it.
    # shellcheck disable=SC2086
    "$exe" -max_total_time="$FUZZ_SECONDS" -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/" $args "$dir/corpus" >"$dir/log" 2>&1 || true
    exit 0
fi

cd "$(dirname "$0")/.."
minutes=${1:?usage: tools/fuzz.sh MINUTES [BUILD_DIR]}
build=${2:-build-san}
list=$build/fuzz/targets.txt
[ -f "$list" ] || { echo "no $list: configure $build with -DPELLIMO_FUZZ=ON and build it" >&2; exit 1; }
FUZZ_RUNS=$(pwd)/$build/fuzz-runs
FUZZ_SECONDS=$((minutes * 60))
export FUZZ_RUNS FUZZ_SECONDS
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
rm -rf "$FUZZ_RUNS"
mkdir -p "$FUZZ_RUNS"

grep -E "^(${FUZZ_ONLY:-[^|]+})\|" "$list" | tr '\n' '\0' | xargs -0 -P "${FUZZ_JOBS:-6}" -n 1 "$(pwd)/tools/fuzz.sh" --one

printf '%-22s %12s %10s %10s %8s %9s\n' target executions "cov start" "cov end" corpus findings
for dir in "$FUZZ_RUNS"/*/; do
    log=$dir/log
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    start=$(grep -m1 'INITED' "$log" | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    end=$(grep ' cov: ' "$log" | tail -1 | sed -n 's/.*cov: \([0-9]*\).*/\1/p')
    corpus=$(find "$dir/corpus" -type f | wc -l)
    findings=$(find "$dir/artifacts" -type f | wc -l)
    printf '%-22s %12s %10s %10s %8s %9s\n' "$(basename "$dir")" "${execs:-?}" "${start:-?}" "${end:-?}" \
        "$corpus" "$findings"
done
echo "Logs, corpora and findings: $FUZZ_RUNS/<target>/"
