#!/bin/sh
# Runs a command inside the Debian root that with-debian-wine.sh prepared (VEK_DEBIAN_ROOT),
# in the same folder as here, with that root's Wine prefix and its own paths, and the rest of
# the environment as it is (a test's Wine settings among it): `debian-wine.sh wine X.exe` runs
# a Windows program there as the machine's Wine would.
# Usage: debian-wine.sh COMMAND [ARGUMENT...]
: "${VEK_DEBIAN_ROOT:?debian-wine.sh runs only under with-debian-wine.sh, which prepares the root}"
# The folder, if the root has it (a build folder bound there), else the root's top. Any
# absolute XDG_RUNTIME_DIR keeps Wine 10's Wayland driver from printing an error when it finds
# no display server.
here=$(pwd)
[ -d "$VEK_DEBIAN_ROOT$here" ] || here=/
exec chroot "$VEK_DEBIAN_ROOT" /usr/bin/env -u TMPDIR -u LD_LIBRARY_PATH -u LD_PRELOAD \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    WINEPREFIX=/root/wineprefix QEMU_CPU=neoverse-n1 XDG_RUNTIME_DIR=/tmp \
    /bin/sh -c 'cd "$0" && exec "$@"' "$here" "$@"
