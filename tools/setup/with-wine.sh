#!/usr/bin/env bash
# Runs a command with the build's own Wine prefix and a persistent Wine server, and stops
# the server afterwards whatever the command's outcome. A server started by a program under
# test would keep that program's pipes open, so it is started here first.
set -u
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
# The 32-bit and the 64-bit programs share the prefix. One made while only Wine's 32-bit
# part was installed is 32-bit only ("#arch=win32" and no syswow64 folder) and cannot start
# 64-bit programs; this helper owns the build's prefix, so it makes it again.
is_wow64_prefix() {
    grep -qx '#arch=win64' "$WINEPREFIX/system.reg" && [ -d "$WINEPREFIX/drive_c/windows/syswow64" ]
}
if [ -f "$WINEPREFIX/system.reg" ] && ! is_wow64_prefix; then
    echo "with-wine.sh: $WINEPREFIX is 32-bit only; making it again for 32- and 64-bit programs" >&2
    wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX"
fi
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
    is_wow64_prefix || echo "with-wine.sh: Wine made a 32-bit-only prefix; is its 64-bit part installed?" >&2
fi
# The command must run on a persistent server of its own. `wineserver -p` does not start one
# while another server of the prefix runs (exit status 2): the server that a program started
# by itself, which shuts down, Wine's services with it, as soon as no program runs, or that of
# another command on the same prefix. Wait for that one to end rather than run on it.
if ! wineserver -p; then
    wineserver -w
    if ! wineserver -p; then
        echo "with-wine.sh: cannot start a persistent Wine server for $WINEPREFIX" >&2
        exit 1
    fi
fi
# Stop the server afterwards and wait until no server of the prefix runs: a program still
# starting when the server was stopped would start one of its own, which the next command
# would otherwise find.
trap 'wineserver -k >/dev/null 2>&1; wineserver -w' EXIT
# Bring up Wine's own services now, with no pipes of ours to inherit.
wineboot >/dev/null 2>&1 </dev/null
"$@"
