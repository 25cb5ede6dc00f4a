#!/usr/bin/env python3
"""Checks that the project's own includes run one way through the layers.

support/ is the bottom layer; collectors/ and drive/ stand on it and not on each other;
boundary/ stands on all three; report/, the support tooling's portable part, on all four.
Programs (tools/) and tests may use every layer; tests reach the programs' shared code in
tools/, while the programs never include a test. Prints each include that
runs the wrong way and exits 1 when there is one.
Usage: check_include_direction.py [ROOT]   (default: the project's root)
"""

import pathlib
import re
import sys

# Which top-level folders the files of each folder may include from. Includes written
# relative to a test's own folder ("fakes/...", "TestBytes.h") are not layer includes.
ALLOWED = {
    "support": {"support"},
    "collectors": {"support", "collectors"},
    "drive": {"support", "drive"},
    "boundary": {"support", "collectors", "drive", "boundary", "include"},
    "report": {"support", "collectors", "drive", "boundary", "report"},
    "tools": {"support", "collectors", "drive", "boundary", "include", "report", "tools"},
    "tests": {"support", "collectors", "drive", "boundary", "include", "report", "tools", "tests"},
}
LAYERS = set(ALLOWED) | {"include"}
SOURCES = {".h", ".hpp", ".c", ".cpp"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def violations(root):
    for path in sorted(root.rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        relative = path.relative_to(root)
        if relative.parts[0] not in ALLOWED:
            continue
        allowed = ALLOWED[relative.parts[0]]
        for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = match.group(1)
            top = target.split("/")[0] if "/" in target else None
            if target == "VekNativeSupportX32.h":
                top = "include"
            if top in LAYERS and top not in allowed:
                yield f"{relative}:{number}: {relative.parts[0]}/ includes {target}"


def main():
    default = pathlib.Path(__file__).resolve().parents[2]
    root = pathlib.Path(sys.argv[1]) if len(sys.argv) > 1 else default
    found = list(violations(root))
    for line in found:
        print(line)
    print(f"include direction: {len(found)} wrong include(s) under {root}")
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main())
