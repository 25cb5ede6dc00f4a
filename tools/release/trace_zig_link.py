#!/usr/bin/env python3
"""Runs a link by Zig's compiler driver, then the same link once more without -s into a
scratch file, keeping only the PDB file that this second link writes as TRACE: its module
list names every object and archive member the link took, which Zig's linker, writing no
map, tells in no other way (tools/release/third_party.py reads it). The shipped file is the
first link's: stripped, and without a PDB, whose paths would make its bytes depend on the
build folder.

    trace_zig_link.py TRACE COMPILER ARGUMENT...   (CMake's linker launcher)
"""
import pathlib
import subprocess
import sys
import tempfile


def main(trace, command):
    subprocess.run(command, check=True)
    output = command.index("-o") + 1
    with tempfile.TemporaryDirectory(prefix="vek-link-trace-") as scratch:
        traced = pathlib.Path(scratch) / pathlib.Path(command[output]).name
        again = [a for a in command if a != "-s"]
        again[again.index("-o") + 1] = str(traced)
        # The import library of the second link goes to the scratch folder too.
        again = [f"-Wl,--out-implib,{scratch}/trace.dll.a" if a.startswith("-Wl,--out-implib,") else a
                 for a in again]
        subprocess.run(again, check=True, stdout=subprocess.DEVNULL)
        pathlib.Path(trace).write_bytes(traced.with_suffix(".pdb").read_bytes())


if __name__ == "__main__":
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2:])
    except subprocess.CalledProcessError as error:
        sys.exit(error.returncode)
