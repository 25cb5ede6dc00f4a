#!/usr/bin/env python3
"""Links a shipped ARM64 file by Zig's compiler driver, with Control Flow Guard's table, and
keeps a trace of what the link took.

Zig's driver refuses every linker option for the guard, so the link runs once through it
with -v, which prints the lld-link command it ran, and that command is run again by Zig's
own lld-link with -GUARD:CF added: the same inputs and options, the guard's table and flag
added. Then the same link once more without -s into a scratch file, keeping only the PDB
file that this link writes as TRACE: its module list names every object and archive member
the link took, which Zig's linker, writing no map, tells in no other way
(tools/release/third_party.py reads it). The shipped file is stripped, and without a PDB,
whose paths would make its bytes depend on the build folder.

    zig_release_link.py ZIG_ENV TRACE COMPILER ARGUMENT...   (CMake's linker launcher)
"""
import os
import pathlib
import subprocess
import sys
import tempfile


def lld_link_command(command):
    """Runs the driver's link and returns the arguments of the lld-link command it ran."""
    run = subprocess.run(command + ["-v"], stderr=subprocess.PIPE, text=True)
    if run.returncode != 0:
        sys.stderr.write(run.stderr)
        raise subprocess.CalledProcessError(run.returncode, command)
    links = [line.split(" ")[1:] for line in run.stderr.splitlines() if line.startswith("lld-link ")]
    if len(links) != 1:
        sys.exit(f"expected the driver to print one lld-link command, found {len(links)}")
    # The driver prints the arguments joined by spaces, unquoted: an argument with a space
    # in it would come back as two, one of them neither an option nor a file.
    stray = [a for a in links[0] if not a.startswith("-") and not os.path.isfile(a)]
    if stray:
        sys.exit(f"cannot read the driver's lld-link command back: {stray[:3]}")
    return links[0]


def main(zig_env, trace, command):
    arguments = lld_link_command(command)
    environment = dict(os.environ, ZIG_GLOBAL_CACHE_DIR=f"{zig_env}/cache")
    subprocess.run([f"{zig_env}/bin/python", "-m", "ziglang", "lld-link", *arguments, "-GUARD:CF"],
                   check=True, env=environment)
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
    if len(sys.argv) < 5:
        sys.exit(__doc__)
    try:
        main(sys.argv[1], sys.argv[2], sys.argv[3:])
    except subprocess.CalledProcessError as error:
        sys.exit(error.returncode)
