#!/usr/bin/env python3
"""Writes the release package for host teams from finished builds, one file set per
architecture: OUTPUT_DIR/VekNativeSupportX32-<version>.zip and the same files unpacked in
OUTPUT_DIR/VekNativeSupportX32-<version>/. Prints the zip's path.
Usage: make_package.py OUTPUT_DIR BUILD_DIR...

Each build's release-files.json names its architecture, version and files; they go into a
folder named for the architecture. README.txt is the README's "How a host calls it" section,
SHA256SUMS the sums of every other file. The zip's entries are sorted and carry fixed times
and modes, so the same files give the same zip.
"""

import hashlib
import json
import pathlib
import re
import shutil
import sys
import zipfile

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
HOST_SECTION = "How a host calls it"
ZIP_TIME = (1980, 1, 1, 0, 0, 0)


def host_text(version, architectures):
    readme = (SOURCE_ROOT / "README.md").read_text()
    match = re.search(rf"^## {HOST_SECTION}\n(.*?)(?=^## |\Z)", readme, re.M | re.S)
    if not match:
        sys.exit(f"README.md has no section '{HOST_SECTION}'")
    folders = ", ".join(f"{a}/" for a in architectures)
    return (f"VekNativeSupportX32 {version}\n\n"
            f"Each folder ({folders}) holds one architecture's DLL, header, module definition\n"
            f"and import libraries, the match decision a host compiles in (VekMatchPolicy.h and\n"
            f"VekMatchPolicy.c), the report program VekReport.exe, which shows what enters\n"
            f"each digest, and the host program VekHost.exe, which prints what each export\n"
            f"writes (VekReport.exe --other <another folder>\\VekHost.exe compares two\n"
            f"architectures' libraries). SHA256SUMS lists the sum of every other file\n"
            f"(sha256sum -c SHA256SUMS checks them).\n\n"
            f"{HOST_SECTION}\n{'-' * len(HOST_SECTION)}\n\n{match.group(1).strip()}\n")


def collect(build_dirs):
    """The package's files: a map from the path in the package to the bytes."""
    sets = [json.loads((pathlib.Path(b) / "release-files.json").read_text()) for b in build_dirs]
    versions = {s["version"] for s in sets}
    if len(versions) != 1:
        sys.exit(f"the builds disagree on the version: {sorted(versions)}")
    architectures = [s["architecture"] for s in sets]
    if len(set(architectures)) != len(architectures):
        sys.exit(f"an architecture is given twice: {architectures}")
    files = {}
    for entry in sets:
        for path in map(pathlib.Path, entry["built"] + entry["sources"] + entry.get("programs", [])):
            files[f"{entry['architecture']}/{path.name}"] = path.read_bytes()
    version = versions.pop()
    files["README.txt"] = host_text(version, architectures).encode()
    files["SHA256SUMS"] = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                                  for name, data in sorted(files.items())).encode()
    return version, files


def main(output_dir, *build_dirs):
    version, files = collect(build_dirs)
    name = f"VekNativeSupportX32-{version}"
    output = pathlib.Path(output_dir)
    unpacked, archive = output / name, output / f"{name}.zip"
    output.mkdir(parents=True, exist_ok=True)
    shutil.rmtree(unpacked, ignore_errors=True)
    with zipfile.ZipFile(archive, "w") as package:
        for path, data in sorted(files.items()):
            target = unpacked / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            info = zipfile.ZipInfo(f"{name}/{path}", ZIP_TIME)
            info.external_attr = 0o100644 << 16
            info.create_system = 3
            package.writestr(info, data, zipfile.ZIP_DEFLATED, 9)
    print(archive)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
