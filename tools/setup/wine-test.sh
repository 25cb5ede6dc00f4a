#!/bin/sh
# Runs one Windows test program under Wine's loader for CTest (the builds' emulator), and
# shows what Wine printed when the program fails. Wine's own errors are kept, not hidden as
# WINEDEBUG=-all hides them, but apart from the program's output: the output is what the
# program printed itself, and a failing run ends with Wine's lines and the exit status when
# Wine printed any, Wine's process ended on a signal, or the program printed nothing, so that
# a failure before the program's main shows its cause. A program that fails on purpose and
# says why (a test may expect that) keeps its output as it stands.
# Under with-debian-wine.sh (VEK_DEBIAN_ROOT set) the loader is that root's: the ARM64
# programs run there, and the x86 and x64 ones there too under a second version of Wine.
# Usage: wine-test.sh LOADER PROGRAM [ARGUMENT...]
loader=$1
shift
program=$(basename "$1")
if [ -n "${VEK_DEBIAN_ROOT:-}" ]; then
    set -- "$loader" "$@"
    loader=$(dirname "$0")/debian-wine.sh
fi
output=$(mktemp "${TMPDIR:-/tmp}/wine-test.XXXXXX") || exit 125
errors=$(mktemp "${TMPDIR:-/tmp}/wine-test.XXXXXX") || exit 125
trap 'rm -f "$output" "$errors"' EXIT
WINEDEBUG=${VEK_TEST_WINEDEBUG:--all,err+all} "$loader" "$@" >"$output" 2>"$errors"
status=$?
# Wine's lines: debug channels ("0024:err:module:..."), and its loader's and client's messages.
wine_lines='^([0-9a-f]{4}:)?[0-9a-f]{4}:(err|warn|fixme|trace):|^(wine|wine client error|preloader|wineserver)[: ]'
cat "$output"
grep -Ev "$wine_lines" "$errors" >&2
if [ "$status" -ne 0 ]; then
    said=$(grep -Ev "$wine_lines" "$errors" | head -c 1; head -c 1 "$output")
    if grep -Eq "$wine_lines" "$errors" || [ "$status" -gt 128 ] || [ -z "$said" ]; then
        how="exited with status $status"
        # A status above 128 is also what a signal gives that ends Wine's own process (a crash).
        [ "$status" -gt 128 ] && how="$how, or signal $((status - 128)) ended Wine's process"
        echo "---- $program $how; Wine printed:" >&2
        grep -E "$wine_lines" "$errors" >&2 || echo "(nothing)" >&2
    fi
fi
exit "$status"
