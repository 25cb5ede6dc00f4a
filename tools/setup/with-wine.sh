#!/usr/bin/env bash
# Runs a command with the build's own Wine prefix and a persistent Wine server, and stops
# the server afterwards whatever the command's outcome. A server started by a program under
# test would keep that program's pipes open, so it is started here first.
set -u
: "${WINEPREFIX:?}"
export WINEDEBUG=${WINEDEBUG:--all}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/system.reg" ]; then
    mkdir -p "$WINEPREFIX"
    wineboot --init >/dev/null 2>&1
    wineserver -w
fi
wineserver -p
trap 'wineserver -k >/dev/null 2>&1' EXIT
# Bring up Wine's own services now, with no pipes of ours to inherit.
wineboot >/dev/null 2>&1 </dev/null
"$@"
