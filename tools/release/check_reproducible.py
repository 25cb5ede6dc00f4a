#!/usr/bin/env python3
"""Builds the shipped files a second time, from a copy of the sources in another folder into
another build folder, and compares them byte for byte with those of a finished build.

A host team that builds the same commit must get the same files as the release: nothing in
them may depend on the time of the build or on where the sources and the build lie.
Usage: check_reproducible.py BUILD_DIR SCRATCH_DIR
BUILD_DIR is a configured and built tree (its release-files.json names the files, the
programs among them, and the targets that make them); the
second build happens under SCRATCH_DIR, which is emptied first, with the job count of
CMAKE_BUILD_PARALLEL_LEVEL. Exits 1 when a file differs.
"""

import json
import pathlib
import shutil
import subprocess
import sys

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]


def copy_sources(destination):
    """Copies the files git knows of (tracked, or new and not ignored), as they stand."""
    listed = subprocess.run(
        ["git", "ls-files", "-z", "--cached", "--others", "--exclude-standard"],
        cwd=SOURCE_ROOT, check=True, capture_output=True).stdout.decode().split("\0")
    for name in filter(None, listed):
        source = SOURCE_ROOT / name
        if source.is_file():
            target = destination / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)


def differing_bytes(left, right):
    a, b = left.read_bytes(), right.read_bytes()
    return sum(x != y for x, y in zip(a, b)) + abs(len(a) - len(b))


def main(build_dir, scratch):
    build_dir, scratch = pathlib.Path(build_dir).resolve(), pathlib.Path(scratch).resolve()
    first = json.loads((build_dir / "release-files.json").read_text())
    shutil.rmtree(scratch, ignore_errors=True)
    # Paths of another length than the first build's, so that an embedded path also shifts
    # what follows it.
    sources = scratch / "elsewhere" / "sources"
    rebuild = scratch / "another-build"
    copy_sources(sources)
    subprocess.run(["cmake", "-S", sources, "-B", rebuild, *first["configure"]], check=True,
                   stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", rebuild, "--target", *first["targets"]],
                   check=True, stdout=subprocess.DEVNULL)
    second = json.loads((rebuild / "release-files.json").read_text())

    failures = 0
    pairs = [pair for key in ("built", "programs") for pair in zip(first[key], second[key], strict=True)]
    for built, rebuilt in pairs:
        built, rebuilt = pathlib.Path(built), pathlib.Path(rebuilt)
        count = differing_bytes(built, rebuilt)
        print(f"{built.name}: {'same bytes' if count == 0 else f'{count} bytes differ'}")
        failures += count != 0
    if failures:
        print(f"{failures} file(s) differ between {build_dir} and {rebuild}")
    return 1 if failures else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
