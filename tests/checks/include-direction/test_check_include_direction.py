#!/usr/bin/env python3
"""The include direction check on its planted tree: it must refuse exactly the planted
faults, each once, and let every include beside them pass.
Usage: test_check_include_direction.py   (runs the check beside it)
"""

import pathlib
import subprocess
import sys

HERE = pathlib.Path(__file__).resolve().parent

EXPECTED = [
    "drive/DriveQueryPlatformWindows.cpp:3: drive/ includes drive/DeviceAccess.h from above: "
    "offers and device access over parsing and platform",
    "drive/IdentifyRecord.cpp:4: drive/ includes collectors/InstallationPlatform.h",
    "drive/IdentifyRecord.cpp:6: drive/ includes drive/DriveSerialAcquisition.h from above: "
    "acquisition over parsing and platform",
    "drive/Stray.cpp: drive/ file on no floor of drive/",
    "support/Planted.h:2: support/ includes fakes/FakeDriveQueryPlatform.h",
    "tools/Planted.cpp:3: tools/ includes fakes/FakeInstallationPlatform.h",
]


def main():
    run = subprocess.run([sys.executable, str(HERE / "check_include_direction.py"), str(HERE / "planted")],
                         capture_output=True, text=True)
    found = run.stdout.splitlines()[:-1]
    faults = []
    if run.returncode != 1:
        faults.append(f"exit status {run.returncode}, not 1")
    for line in EXPECTED:
        if found.count(line) != 1:
            faults.append(f"expected once, found {found.count(line)} times: {line}")
    for line in found:
        if line not in EXPECTED:
            faults.append(f"refused what may pass: {line}")
    for fault in faults:
        print(fault)
    if faults:
        print(run.stdout + run.stderr, end="")
        return 1
    print(f"include direction check: the {len(EXPECTED)} planted faults refused, nothing else")
    return 0


if __name__ == "__main__":
    sys.exit(main())
