#!/usr/bin/env bash
# Runs a command beside a Debian root of another release and architecture that has Wine in it
# (Debian 13 for arm64 under qemu-user, or amd64 with its i386 part), with that root's own
# Wine prefix and a persistent Wine server in it; debian-wine.sh runs a command there, and
# wine-test.sh, the builds' emulator, the test programs. The root is made here from Debian's
# packages the first time, kept in the build folder and checked before each reuse; the
# folders named with --bind (the builds whose programs run) appear in it at the same paths.
# Usage: with-debian-wine.sh ARCH ROOT [--bind DIR]... -- COMMAND [ARGUMENT...]
#        with-debian-wine.sh --unmount ROOT...
#
# An arm64 root runs through the kernel's binfmt_misc: the handler for aarch64 programs is
# registered only when none is (Debian's qemu-aarch64-static, with the F flag, which opens the
# emulator now so that it runs inside the root too), and binfmt_misc mounted only when it is
# not; what this script registered or mounted it removes at the end. The emulated processor
# is a Neoverse N1: on qemu's default one (with branch target identification) Wine 10 never
# finishes starting.
set -uo pipefail

SUITE=trixie
setup=$(cd "$(dirname "$0")" && pwd)
say() { echo "with-debian-wine.sh: $*" >&2; }
fail() { say "$*"; exit 1; }

# Mounts left inside a root by a run that was killed, deepest first.
unmount_stale() {  # ROOT
    local target
    awk -v root="$1/" 'index($2, root) == 1 { print $2 }' /proc/mounts | sort -r | while read -r target; do
        umount "$target" 2>/dev/null || umount -l "$target"
    done
}
# One run at a time uses a root (its mounts, its Wine server): a second waits for the first.
lock_root() {  # ROOT
    mkdir -p "$(dirname "$1")"
    exec {lock}>"$1.lock" || fail "cannot open $1.lock"
    flock "$lock" || fail "cannot lock $1.lock"
}
# `with-debian-wine.sh --unmount ROOT...` does that alone, before the build folder is removed.
if [ "${1:-}" = --unmount ]; then
    shift
    for root in "$@"; do
        root=$(realpath -m "$root")
        [ -d "$root" ] || continue
        lock_root "$root"
        unmount_stale "$root"
    done
    exit 0
fi

[ $# -ge 3 ] || fail "usage: with-debian-wine.sh ARCH ROOT [--bind DIR]... -- COMMAND..."
arch=$1
root=$(realpath -m "$2")
shift 2
binds=()
while [ $# -gt 0 ] && [ "$1" != "--" ]; do
    [ "$1" = "--bind" ] && [ $# -ge 2 ] || fail "expected --bind DIR or --, not $1"
    binds+=("$(realpath -m "$2")")
    shift 2
done
[ "${1:-}" = "--" ] || fail "no command given"
shift

case $arch in
    # Wine 10: Debian 12's arm64 Wine 8 crashes in the first printf of the Universal C
    # Runtime (its ucrtbase reads a Windows va_list as a Linux one).
    arm64) foreign_architectures=(); wine_packages=(wine wine64) ;;
    amd64) foreign_architectures=(i386); wine_packages=(wine wine64 wine32:i386) ;;
    *) fail "no Wine root for architecture $arch (arm64 or amd64)" ;;
esac
[ "$(id -u)" -eq 0 ] || fail "needs root, for chroot, mount and binfmt_misc (run make as root)"
for tool in debootstrap chroot mount; do
    command -v $tool >/dev/null || fail "$tool is missing: run tools/setup/install-dependencies.sh"
done

lock_root "$root"
export QEMU_CPU=neoverse-n1
# What the root's stamp holds: a root made for other packages is made again.
recipe="$SUITE $arch ${foreign_architectures[*]} ${wine_packages[*]}"
stamp=$root/.vek-root

# Every command inside runs through debian-wine.sh, which gives it the root's own paths and
# its prefix (/root/wineprefix).
in_root() { VEK_DEBIAN_ROOT=$root "$setup/debian-wine.sh" "$@"; }
prefix=/root/wineprefix

# --- what this script set up, undone in reverse order at the end -------------------------
mounted=()
binfmt_mounted=""
binfmt_registered=""
binfmt=/proc/sys/fs/binfmt_misc
cleanup() {
    if [ -f "$stamp" ] && [ ${#mounted[@]} -gt 0 ]; then
        in_root wineserver -k >/dev/null 2>&1
        in_root wineserver -w >/dev/null 2>&1
    fi
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}" || say "cannot unmount ${mounted[i]}"
    done
    [ -n "$binfmt_registered" ] && echo -1 > "$binfmt/$binfmt_registered"
    [ -n "$binfmt_mounted" ] && umount "$binfmt"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# A program for arm64 needs a handler that stays usable inside the root: one with the F flag.
ensure_binfmt() {
    local emulator=/usr/libexec/qemu-binfmt/aarch64-binfmt-P entry
    [ -x "$emulator" ] || fail "$emulator is missing (Debian's qemu-user-static): run tools/setup/install-dependencies.sh"
    if [ ! -f "$binfmt/register" ]; then
        [ -d "$binfmt" ] || fail "this kernel has no binfmt_misc ($binfmt is missing), which runs arm64 programs"
        mount -t binfmt_misc binfmt_misc "$binfmt" || fail "cannot mount binfmt_misc at $binfmt, which runs arm64 programs"
        binfmt_mounted=yes
    fi
    [ "$(cat "$binfmt/status")" = enabled ] || fail "binfmt_misc is disabled ($binfmt/status), which runs arm64 programs"
    # Another run of this script may remove its own handler at any time: only a handler that
    # was there before counts (the machine's own, from binfmt-support or systemd).
    for entry in "$binfmt"/*; do
        case $(basename "$entry") in register|status|vek-aarch64-*) continue ;; esac
        if grep -qx enabled "$entry" && grep -q '^magic 7f454c460201010000000000000000000200b700' "$entry" &&
           grep -q '^flags: .*F' "$entry"; then
            return 0
        fi
    done
    binfmt_registered=vek-aarch64-$$
    printf ':%s:M::%s:%s:%s:OPF\n' "$binfmt_registered" \
        '\x7f\x45\x4c\x46\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\xb7\x00' \
        '\xff\xff\xff\xff\xff\xff\xff\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff' \
        "$emulator" > "$binfmt/register" 2>/dev/null || {
        binfmt_registered=""
        fail "cannot register the aarch64 handler in $binfmt/register, which runs arm64 programs"
    }
}

mount_in_root() {  # SOURCE TARGET-INSIDE [mount options...]
    local source=$1 target=$root$2
    shift 2
    mkdir -p "$target" || fail "cannot make $target"
    mount "$@" "$source" "$target" || fail "cannot mount $source at $target"
    mounted+=("$target")
}

# The Debian mirror that the machine's own apt uses (VEK_DEBIAN_MIRROR overrides it).
debian_mirror() {
    if [ -n "${VEK_DEBIAN_MIRROR:-}" ]; then echo "$VEK_DEBIAN_MIRROR"; return; fi
    local mirror
    mirror=$(cat /etc/apt/sources.list.d/*.sources 2>/dev/null | awk '
        /^URIs:/ { uri = $2 } /^Suites:/ { for (i = 2; i <= NF; i++) if ($i ~ /^(bookworm|trixie|stable)$/ && uri != "") { print uri; exit } }')
    [ -n "$mirror" ] || mirror=$(awk '$1 == "deb" && $3 ~ /^(bookworm|trixie|stable)$/ { print $2; exit }' \
        /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null)
    [ -n "$mirror" ] || fail "no Debian mirror in /etc/apt/sources.list*: set VEK_DEBIAN_MIRROR"
    echo "$mirror"
}

root_is_made() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$recipe" ] && [ -f "$root$prefix/system.reg" ]; }
# A quick run of the emulated (or native) Wine.
root_runs_wine() { in_root wine --version 2>/dev/null | grep -q '^wine-'; }

make_root() {
    local mirror started=$SECONDS log=$root.log
    mirror=$(debian_mirror)
    say "making the $arch root of Debian $SUITE with ${wine_packages[*]} in $root (log: $log)"
    rm -rf --one-file-system "$root" || fail "cannot remove the old root $root"
    mkdir -p "$root"
    : > "$log"
    if [ "$arch" = arm64 ]; then
        # The first stage unpacks on this machine, the second runs the packages' scripts
        # through the emulator.
        debootstrap --foreign --arch=arm64 --variant=minbase "$SUITE" "$root" "$mirror" >>"$log" 2>&1 ||
            fail "debootstrap of $SUITE for arm64 failed (see $log)"
        in_root /debootstrap/debootstrap --second-stage >>"$log" 2>&1 ||
            fail "the second stage of debootstrap for arm64 failed under qemu (see $log)"
    else
        debootstrap --arch="$arch" --variant=minbase "$SUITE" "$root" "$mirror" >>"$log" 2>&1 ||
            fail "debootstrap of $SUITE for $arch failed (see $log)"
    fi
    say "the base system took $((SECONDS - started)) s"
    mount_in_root proc /proc -t proc
    local foreign
    for foreign in "${foreign_architectures[@]}"; do in_root dpkg --add-architecture "$foreign"; done
    in_root apt-get update -qq >>"$log" 2>&1 || fail "apt-get update failed in the $arch root (see $log)"
    DEBIAN_FRONTEND=noninteractive in_root apt-get install -y -qq --no-install-recommends "${wine_packages[@]}" >>"$log" 2>&1 ||
        fail "cannot install ${wine_packages[*]} in the $arch root (see $log)"
    in_root apt-get clean
    say "Wine installed after $((SECONDS - started)) s"
    in_root wineboot --init >>"$log" 2>&1
    in_root wineserver -w
    [ -f "$root$prefix/system.reg" ] || fail "wineboot made no prefix in the $arch root (see $log)"
    say "the prefix made after $((SECONDS - started)) s"
    echo "$recipe" > "$stamp"
}

[ "$arch" = arm64 ] && ensure_binfmt
unmount_stale "$root"
if root_is_made; then
    mount_in_root proc /proc -t proc
    if ! root_runs_wine; then
        say "the $arch root in $root does not run Wine: making it again"
        umount "$root/proc" && mounted=()
        make_root
    fi
else
    make_root
fi
root_runs_wine || fail "the $arch root in $root does not run Wine (see $root.log)"
mount_in_root /dev /dev --bind
# Wine reads the firmware's tables (the BIOS and baseboard values) from /sys.
mount_in_root /sys /sys --bind
for dir in "${binds[@]}"; do
    mkdir -p "$dir"
    mount_in_root "$dir" "$dir" --bind
done
# The command's programs run on a persistent server of their own, with Wine's services up.
in_root wineserver -p || fail "cannot start a persistent Wine server in the $arch root"
in_root wineboot >/dev/null 2>&1 </dev/null
export VEK_DEBIAN_ROOT=$root
"$@"
