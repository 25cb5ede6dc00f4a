#!/usr/bin/env python3
"""Writes the release package for host teams from finished builds, one file set per
architecture: OUTPUT_DIR/VekNativeSupportX32-<version>.zip and the same files unpacked in
OUTPUT_DIR/VekNativeSupportX32-<version>/. Prints the zip's path.
Usage: make_package.py OUTPUT_DIR BUILD_DIR...

Each build's release-files.json names its architecture, version, files and build tools; they
go into a folder named for the architecture. The DLLs and programs are signed when the
environment names a certificate (tools/release/signing.py), and left as built otherwise, which
one line on standard error says. THIRD-PARTY-NOTICES.txt and the CycloneDX bill of materials
sbom.cdx.json are written from what each file's link took (tools/release/third_party.py).
README.txt is the README's "How a host calls it" section, SHA256SUMS the sums of every other
file. The zip's entries are sorted and carry fixed times and modes, so the same files give
the same zip. Any problem ends the program with one line, and leaves no package of this
version behind.
"""

import hashlib
import json
import pathlib
import re
import shutil
import sys
import zipfile

import signing
import third_party

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
HOST_SECTION = "How a host calls it"
ZIP_TIME = (1980, 1, 1, 0, 0, 0)
# The CMake package files and the pkg-config file of each architecture.
PACKAGE_TEMPLATES = pathlib.Path(__file__).resolve().parent / "package"


def host_text(version, architectures):
    readme = (SOURCE_ROOT / "README.md").read_text()
    match = re.search(rf"^## {HOST_SECTION}\n(.*?)(?=^## |\Z)", readme, re.M | re.S)
    if not match:
        sys.exit(f"README.md has no section '{HOST_SECTION}'")
    folders = ", ".join(f"{a}/" for a in architectures)
    return (f"VekNativeSupportX32 {version}\n\n"
            f"Each folder ({folders}) holds one architecture's DLL, header, module definition\n"
            f"and import libraries, the C a host compiles in: the match decision\n"
            f"(VekMatchPolicy.h and .c) and the application-scoped digest (VekApplicationDigest.h\n"
            f"and .c), its pkg-config file VekNativeSupport.pc, the report program VekReport.exe,\n"
            f"which shows what enters each digest, and the host program VekHost.exe, which\n"
            f"prints what each export writes (VekReport.exe --other <another folder>\\VekHost.exe\n"
            f"compares two architectures' libraries). cmake/ holds the CMake package: with\n"
            f"CMAKE_PREFIX_PATH at this folder, find_package(VekNativeSupport CONFIG REQUIRED).\n"
            f"THIRD-PARTY-NOTICES.txt holds the licences of the third-party code linked into\n"
            f"them; sbom.cdx.json, a CycloneDX bill of materials, lists every file with its\n"
            f"SHA-256 and what is linked into it. SHA256SUMS lists the sum of every other file\n"
            f"(sha256sum -c SHA256SUMS checks them). In a signed release every DLL and program\n"
            f"carries an Authenticode signature (signtool verify /pa FILE, or\n"
            f"Get-AuthenticodeSignature FILE).\n\n"
            f"{HOST_SECTION}\n{'-' * len(HOST_SECTION)}\n\n{match.group(1).strip()}\n")


def collect(build_dirs):
    """The package's files as built: a map from the path in the package to the bytes, the
    shipped DLLs and programs among them (path in the package to the build's file), the build
    tools, the version and the architectures."""
    sets = [json.loads((pathlib.Path(b) / "release-files.json").read_text()) for b in build_dirs]
    versions = {s["version"] for s in sets}
    if len(versions) != 1:
        sys.exit(f"the builds disagree on the version: {sorted(versions)}")
    architectures = [s["architecture"] for s in sets]
    if len(set(architectures)) != len(architectures):
        sys.exit(f"an architecture is given twice: {architectures}")
    files, shipped, tools = {}, {}, set()
    version = versions.pop()
    for entry in sets:
        for path in map(pathlib.Path, entry["built"] + entry["sources"] + entry.get("programs", [])):
            name = f"{entry['architecture']}/{path.name}"
            files[name] = path.read_bytes()
            if path.suffix in (".dll", ".exe"):
                shipped[name] = path
        library = next(pathlib.Path(p).stem for p in entry["built"] if p.endswith(".dll"))
        files[f"{entry['architecture']}/VekNativeSupport.pc"] = from_template(
            "VekNativeSupport.pc.in", VERSION=version, ARCHITECTURE=entry["architecture"], LIBRARY=library)
        tools.update(entry.get("tools", []))
    for name in ("VekNativeSupportConfig.cmake", "VekNativeSupportConfigVersion.cmake"):
        files[f"cmake/{name}"] = from_template(f"{name}.in", VERSION=version, VERSION_MAJOR=version.split(".")[0])
    return version, architectures, files, shipped, sorted(tools)


def from_template(name, **values):
    """A file of the package made from its template in tools/release/package, @NAME@ replaced."""
    text = (PACKAGE_TEMPLATES / name).read_text()
    for key, value in values.items():
        text = text.replace(f"@{key}@", value)
    if re.search(r"@[A-Z_]+@", text):
        sys.exit(f"make_package.py: {name} names a value that is not given: {re.search(r'@[A-Z_]+@', text)[0]}")
    return text.encode()


def main(output_dir, *build_dirs):
    version, architectures, files, shipped, tools = collect(build_dirs)
    name = f"VekNativeSupportX32-{version}"
    output = pathlib.Path(output_dir)
    unpacked, archive = output / name, output / f"{name}.zip"
    # Whatever stops the run below leaves no package of this version, whole or half-signed.
    shutil.rmtree(unpacked, ignore_errors=True)
    archive.unlink(missing_ok=True)
    try:
        signer = signing.Signer.from_environment()
        if signer is None:
            print(f"unsigned: no certificate named ({signing.PKCS12}, {signing.PASSWORD}); the files are as built",
                  file=sys.stderr)
        else:
            for path in sorted(shipped):
                files[path] = signer.sign(path, files[path], f"{pathlib.Path(path).stem} {version}")
            print(f"signed {len(shipped)} files, {signer.describe()}", file=sys.stderr)
    except signing.SigningError as error:
        sys.exit(f"make_package.py: {error}")
    found = third_party.components(shipped)
    files["THIRD-PARTY-NOTICES.txt"] = third_party.notices(found).encode()
    files["README.txt"] = host_text(version, architectures).encode()
    files["sbom.cdx.json"] = third_party.bill_of_materials(
        name.rsplit("-", 1)[0], version, files, found, third_party.tool_components(tools)).encode()
    files["SHA256SUMS"] = "".join(f"{hashlib.sha256(data).hexdigest()}  {name}\n"
                                  for name, data in sorted(files.items())).encode()
    write(output, name, files)
    print(archive)


def write(output, name, files):
    unpacked, archive = output / name, output / f"{name}.zip"
    output.mkdir(parents=True, exist_ok=True)
    with zipfile.ZipFile(archive, "w") as package:
        for path, data in sorted(files.items()):
            target = unpacked / path
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
            info = zipfile.ZipInfo(f"{name}/{path}", ZIP_TIME)
            info.external_attr = 0o100644 << 16
            info.create_system = 3
            package.writestr(info, data, zipfile.ZIP_DEFLATED, 9)


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    main(*sys.argv[1:])
