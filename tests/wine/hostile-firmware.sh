#!/bin/sh
# Firmware strings with terminal escapes, control bytes and bytes from 0x80, through the real
# report program. Wine's WMI takes the machine's SMBIOS texts from /sys/class/dmi/id and hands
# their bytes on; a private mount namespace puts made-up ones there. The raw view, its verdict
# lines and the comparison of the report with itself must carry none of those bytes, show each
# value escaped, and the JSON must hold the very bytes.
# Usage: hostile-firmware.sh VekReport.exe WORK-FOLDER   (exit 77: no namespace here, skipped)
set -u
program=$1
work=$2
here=$(cd "$(dirname "$0")" && pwd)
if [ "${VEK_IN_NAMESPACE:-}" != 1 ]; then
    # Root needs no user namespace for a mount namespace of its own (and inside a chroot may
    # not make one); anyone else maps themselves to root in a new one. In a chroot, whose root
    # is no mount point, unshare cannot make every mount private: the script makes /sys so
    # itself, before it mounts anything there.
    if [ "$(id -u)" -eq 0 ]; then namespace="-m --propagation unchanged"; else namespace=-rm; fi
    if ! unshare $namespace true 2>/dev/null; then
        echo "no mount namespace here (unshare $namespace): skipped"
        exit 77
    fi
    mkdir -p "$work"
    VEK_IN_NAMESPACE=1 exec unshare $namespace sh "$0" "$@"
fi

# Inside the namespace: the made-up firmware, then the program on a prefix of the test's own.
mount --make-rprivate /sys || exit 1
mount -t tmpfs none /sys/class || exit 1
mkdir -p /sys/class/dmi/id
python3 - /sys/class/dmi/id <<'PYTHON' || exit 1
import os, sys
texts = {
    "bios_vendor": b"Vendor\x1b]0;owned\x07X",
    "bios_version": b"1.0",
    "bios_date": b"01/02/2027",
    "board_vendor": b"BoardV\x1b]2;t\x1b\\",
    "board_name": b"Board\tN",
    "board_version": b"BVer\x7f",
    "board_serial": b"S4EW\\NX0R\x1b[31mRED\x07\x08\x0d",
}
for name, text in texts.items():
    with open(os.path.join(sys.argv[1], name), "wb") as f:
        f.write(text + b"\n")
PYTHON
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
"$here/../../tools/setup/with-wine.sh" sh -c '
    wine "$0" --json "$1/hostile.json" > "$1/view.txt"; echo $? > "$1/view.status"
    wine "$0" --compare "$1/hostile.json" "$1/hostile.json" --policy all > "$1/compare.txt"; echo $? > "$1/compare.status"
' "$program" "$work" || exit 1

python3 - "$work" <<'PYTHON'
import json, os, sys
work = sys.argv[1]
failures = []
def read(name):
    with open(os.path.join(work, name), "rb") as f:
        return f.read()
for name in ("view", "compare"):
    status = read(name + ".status").strip()
    if status != b"0":
        failures.append("%s exited with status %s" % (name, status.decode()))
    # The C runtime writes each line end as CR LF; any other control byte came from a value.
    text = read(name + ".txt").replace(b"\r\n", b"\n")
    bad = sorted({b for b in text if (b < 0x20 and b != 0x0A) or b >= 0x7F})
    if bad:
        failures.append("%s output holds the bytes %s" % (name, ", ".join("0x%02X" % b for b in bad)))
view = read("view.txt").replace(b"\r\n", b"\n").decode("ascii", "replace")
for shown in ('Manufacturer             "Vendor\\x1B]0;owned\\x07X"',
              'Manufacturer             "BoardV\\x1B]2;t\\x1B\\\\"',
              'Product                  "Board\\x09N"',
              'Version                  "BVer\\x7F"',
              'SerialNumber             "S4EW\\\\NX0R\\x1B[31mRED\\x07\\x08\\x0D"',
              'SerialNumber: "S4EW\\\\NX0R\\x1B[31mRED\\x07\\x08\\x0D"'):
    if shown not in view:
        failures.append("the raw view lacks " + shown)
report = json.loads(read("hostile.json"))
values = {p.get("name"): p.get("value") for e in report["exports"] for p in e.get("parts", [])
          if e["name"] == "GetBindingMotherBoard"}
if values.get("SerialNumber") != "S4EW\\NX0R\x1b[31mRED\x07\x08\r":
    failures.append("the JSON's baseboard serial is %r" % values.get("SerialNumber"))
for failure in failures:
    print(failure)
if failures:
    print(view)
sys.exit(1 if failures else 0)
PYTHON
