#!/usr/bin/env python3
"""Compares the ARM64 library's report with the x86 and x64 ones, taken on the same machine
under the same Wine version, through the report's own comparison (VekCompare): every export
must give the same bytes but GetBindingProcessor, which ARM64 reads from the registry where
x86 and x64 ask the processor itself (its outcome is shown, not judged).

Usage: compare_architectures.py VEKCOMPARE X86.json X64.json ARM64.json
"""

import re
import subprocess
import sys

# The one export whose bytes differ between ARM64 and the x86 architectures on one machine.
ARCHITECTURE_OWN = {"GetBindingProcessor"}
EXPORT_LINE = re.compile(r"^(Get\w+) +(equal|differs: .*)$")


def compared_exports(vekcompare, a, b):
    """Each export's line of `VekCompare a b`: its name and 'equal' or what differs."""
    run = subprocess.run([vekcompare, a, b], capture_output=True, text=True, check=False)
    if run.returncode not in (0, 1):
        sys.exit(f"{vekcompare} {a} {b} failed with status {run.returncode}:\n{run.stderr}")
    lines = {}
    for line in run.stdout.splitlines():
        match = EXPORT_LINE.match(line)
        if match:
            lines[match.group(1)] = match.group(2)
    if len(lines) != 11:
        sys.exit(f"{vekcompare} {a} {b} compared {len(lines)} exports, not 11:\n{run.stdout}")
    return lines


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    vekcompare, x86, x64, arm64 = sys.argv[1:]
    failures = []
    for label, other in (("x86", x86), ("x64", x64)):
        for name, outcome in sorted(compared_exports(vekcompare, arm64, other).items()):
            line = f"ARM64 and {label}: {name:24} {outcome}"
            if outcome != "equal" and name not in ARCHITECTURE_OWN:
                failures.append(line)
            else:
                print(line)
    if failures:
        print("\n".join(failures), file=sys.stderr)
        sys.exit(1)
    print("ARM64, x86 and x64 give the same bytes for every export but GetBindingProcessor")


if __name__ == "__main__":
    main()
