#!/usr/bin/env bash
# Runs every fuzz target of a built fuzz tree for a bounded time, one after another, and
# prints one line per target: executions, executions per second, corpus size and outcome.
#
#     tools/fuzz/run-fuzz.sh BUILD_DIRECTORY SECONDS_PER_TARGET
#
# A target that finds a crash, a failed check, a leak or a hang stops with its input in
# BUILD_DIRECTORY/tests/fuzz/artifacts/; the script then exits non-zero after the others ran.
set -u
build=$1
seconds=$2
list=$build/tests/fuzz/fuzz-targets.txt
logs=$build/tests/fuzz/logs
mkdir -p "$logs" "$build/tests/fuzz/artifacts"
[ -f "$list" ] || { echo "no fuzz targets listed in $list" >&2; exit 1; }

status=0
printf '%-26s %12s %10s %8s  %s\n' target executions per-second corpus outcome
# The list's fields are separated by tabs, so that a path with a space stays one field.
while IFS=$'\t' read -r name executable max_len seeds work; do
    log=$logs/$name.log
    "$executable" -max_total_time="$seconds" -max_len="$max_len" -len_control=0 -timeout=10 -print_final_stats=1 \
        -artifact_prefix="$build/tests/fuzz/artifacts/$name-" "$work" "$seeds" >"$log" 2>&1
    result=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log")
    corpus=$(find "$work" "$seeds" -type f | wc -l)
    if [ "$result" -eq 0 ]; then
        outcome="nothing found"
    else
        outcome="FOUND: $(grep -m1 -E 'ERROR: |check failed|misuse|runtime error' "$log") (see $log)"
        status=1
    fi
    printf '%-26s %12s %10s %8s  %s\n' "$name" "${runs:-?}" "${rate:-?}" "$corpus" "$outcome"
done <"$list"
exit $status
