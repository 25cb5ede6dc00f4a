#!/bin/sh
# Runs one Windows test program under Wine's loader for CTest (the builds' emulator), and
# shows what Wine printed when the program fails. Wine's own errors are kept, not hidden as
# WINEDEBUG=-all hides them, but apart from the program's output: a passing program's output
# is what it printed itself; a failing one's ends with Wine's lines and the exit status, so
# that a failure before the program's main shows its cause.
# Usage: wine-test.sh LOADER PROGRAM [ARGUMENT...]
loader=$1
shift
errors=$(mktemp "${TMPDIR:-/tmp}/wine-test.XXXXXX") || exit 125
trap 'rm -f "$errors"' EXIT
WINEDEBUG=${VEK_TEST_WINEDEBUG:--all,err+all} "$loader" "$@" 2>"$errors"
status=$?
# Wine's lines: debug channels ("0024:err:module:..."), and its loader's and client's messages.
wine_lines='^([0-9a-f]{4}:)?[0-9a-f]{4}:(err|warn|fixme|trace):|^(wine|wine client error|preloader|wineserver)[: ]'
if [ "$status" -eq 0 ]; then
    grep -Ev "$wine_lines" "$errors" >&2
else
    grep -Ev "$wine_lines" "$errors" >&2
    how="exited with status $status"
    # A status above 128 is also what a signal gives that ends Wine's own process (a crash).
    [ "$status" -gt 128 ] && how="$how, or signal $((status - 128)) ended Wine's process"
    echo "---- $(basename "$1") $how; Wine printed:" >&2
    grep -E "$wine_lines" "$errors" >&2 || echo "(nothing)" >&2
fi
exit "$status"
