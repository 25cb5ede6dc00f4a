#!/usr/bin/env python3
"""Checks that the project's own includes run one way through the layers.

support/ is the bottom layer; collectors/ and drive/ stand on it and not on each other;
boundary/ stands on all three and on the public headers (include/); report/, the support
tooling's portable part, on all four and include/.
Programs (tools/) and tests may use every layer; tests may also reach the programs' own code
(tools/) to run it natively, never the other way. The scripted fakes (tests/fakes/, included
as "fakes/...") belong to the tests.

Inside drive/ the calls run one way too: the acquisition runs the query methods, the methods
offer what they read to the drive serial buffer and its record, and neither the offers nor
the parsers below them reach back up. Each drive/ file belongs to one floor and includes only
drive/ headers of its own floor or those below; a drive/ file on no floor is refused until it
is given one here.

Prints each include that runs the wrong way and exits 1 when there is one.
Usage: check_include_direction.py [ROOT]   (default: the project's root)
"""

import pathlib
import re
import sys

# Which top-level folders the files of each folder may include from. Includes without a
# folder ("TestBytes.h", "Library.h") are relative to the including file: no layer includes.
ALLOWED = {
    "support": {"support"},
    "collectors": {"support", "collectors"},
    "drive": {"support", "drive"},
    "boundary": {"support", "collectors", "drive", "boundary", "include"},
    "report": {"support", "collectors", "drive", "boundary", "include", "report"},
    "tools": {"support", "collectors", "drive", "boundary", "include", "report", "tools"},
    "tests": {"support", "collectors", "drive", "boundary", "include", "report", "tools", "tests"},
}
LAYERS = set(ALLOWED) | {"include"}
# Include folders that stand for a layer: the tests' include folder holds the fakes.
ALIASES = {"fakes": "tests"}

# The floors of drive/, lowest first, by file stem (X.h, X.cpp and XWindows.cpp are X).
DRIVE_FLOORS = [
    ("parsing and platform", {"DriveBytes", "DriveQueryPlatform", "DriveRequests", "IdentifyRecord",
                              "DescriptorText", "LegacyDriveReport"}),
    ("offers and device access", {"DriveSerialOffers", "DeviceAccess"}),
    ("query methods", {"IdentifyQueries", "DescriptorQuery", "LegacyDriverQuery"}),
    ("acquisition", {"DriveSerialAcquisition"}),
]
# The planted faults that show the check refusing: no code of the project.
PLANTED = pathlib.PurePosixPath("tests/checks/include-direction/planted")
SOURCES = {".h", ".hpp", ".c", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def drive_floor(name):
    """The floor number and name of a drive/ file, or None."""
    stem = pathlib.PurePosixPath(name).stem
    if stem.endswith("Windows"):
        stem = stem[: -len("Windows")]
    for number, (floor, stems) in enumerate(DRIVE_FLOORS):
        if stem in stems:
            return number, floor
    return None


def violations(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(root)
        if PLANTED in relative.parents:
            continue
        folder = relative.parts[0]
        if folder not in ALLOWED:
            continue
        allowed = ALLOWED[folder]
        own_floor = drive_floor(relative.name) if folder == "drive" else None
        if folder == "drive" and own_floor is None:
            yield f"{relative}: drive/ file on no floor of drive/"
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            top = target.split("/")[0] if "/" in target else None
            top = ALIASES.get(top, top)
            if target == "VekNativeSupportX32.h":
                top = "include"
            if top in LAYERS and top not in allowed:
                yield f"{relative}:{number}: {folder}/ includes {target}"
            elif top == "drive" and own_floor is not None:
                target_floor = drive_floor(target)
                if target_floor is None:
                    yield f"{relative}:{number}: drive/ includes {target}, on no floor of drive/"
                elif target_floor[0] > own_floor[0]:
                    yield (f"{relative}:{number}: drive/ includes {target} from above: "
                           f"{target_floor[1]} over {own_floor[1]}")


def main():
    default = pathlib.Path(__file__).resolve().parents[3]
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    found = list(violations(root))
    for line in found:
        print(line)
    print(f"include direction: {len(found)} wrong include(s) under {root}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
