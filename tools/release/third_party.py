#!/usr/bin/env python3
"""What third-party code each shipped file holds, read from its own link: the link map names
every object and archive member the linker took (cmake/ReleaseFile.cmake writes FILE.map
beside FILE; for the ARM64 files, whose linker writes no map, the module list of the PDB file
of a second link of the same inputs, FILE.trace.pdb, names them), and the line tables of the
debug file (FILE.debug, or that PDB) name the
headers whose code was compiled in, for the header-only libraries. The package that owns
each of those files gives the component's version and its licence text: a Debian package
(its copyright file), or the PyPI package of the virtual environment the file lies in (Zig's
toolchain, with the licence files it ships). A linked file that no rule below claims stops the package: nothing is left out and
nothing is named that was not linked.

    third_party.py notices FILE...    prints the notices for the given shipped files
"""

import dataclasses
import hashlib
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import urllib.parse
import uuid


@dataclasses.dataclass(frozen=True)
class Rule:
    """A component: the Debian packages and file names it is recognised by, its SPDX licence
    expression, and licence texts its copyright file refers to without holding them."""
    name: str
    packages: str
    files: str
    licence: str
    texts: tuple = ()   # absolute, or inside a PyPI package's own folder
    # For a header-only library: what its headers' path looks like in the line tables, and
    # the header whose owner gives the package.
    marker: bytes = b""
    header: str = ""


GPL3 = "/usr/share/common-licenses/GPL-3"
RULES = [
    Rule("libstdc++", r"g\+\+-mingw-w64-.*", r"libstdc\+\+\.a|libsupc\+\+\.a",
         "GPL-3.0-or-later WITH GCC-exception-3.1", (GPL3,)),
    Rule("libgcc", r"gcc-mingw-w64-.*", r"libgcc\.a|libgcc_eh\.a|crtbegin\.o|crtend\.o",
         "GPL-3.0-or-later WITH GCC-exception-3.1", (GPL3,)),
    Rule("libssp", r"gcc-mingw-w64-.*", r"libssp\.a|libssp_nonshared\.a",
         "GPL-3.0-or-later WITH GCC-exception-3.1", (GPL3,)),
    Rule("winpthreads", r"mingw-w64-.*-dev", r"libpthread\.a|libwinpthread\.a", "MIT AND BSD-3-Clause"),
    # The start-up code, its helpers and the import libraries of the system DLLs.
    Rule("mingw-w64-crt", r"mingw-w64-.*-dev", r"[^/]+\.[ao]", "ZPL-2.1 AND LicenseRef-mingw-w64-public-domain"),
    # Zig's toolchain builds these from the sources it ships, into its cache.
    Rule("libc++", r"pypi:ziglang", r"c\+\+\.lib|c\+\+abi\.lib", "Apache-2.0 WITH LLVM-exception",
         ("lib/libcxx/LICENSE.TXT", "lib/libcxxabi/LICENSE.TXT")),
    Rule("libunwind", r"pypi:ziglang", r"unwind\.lib", "Apache-2.0 WITH LLVM-exception", ("lib/libunwind/LICENSE.TXT",)),
    Rule("zig-runtime", r"pypi:ziglang", r"compiler_rt\.lib|zigc\.lib|ubsan_rt\.lib", "MIT", ("LICENSE",)),
    Rule("mingw-w64-crt", r"pypi:ziglang", r"[^/]+\.(lib|obj)", "ZPL-2.1 AND LicenseRef-mingw-w64-public-domain",
         ("lib/libc/mingw/COPYING",)),
    Rule("nlohmann-json", r"nlohmann-json3-dev", r"", "MIT", marker=b"third-party/include/nlohmann/",
         header="/usr/include/nlohmann/json.hpp"),
]

# Absolute paths only, each starting a word: the project's own inputs are relative.
ARCHIVE_MEMBER = re.compile(r"(?<!\S)(/[^\s()]+\.a)\([^)]+\)")
OBJECT = re.compile(r"(?<!\S)(/[^\s()]+\.o)(?=\s|$)", re.M)


PDBUTIL = shutil.which("llvm-pdbutil") or "/usr/lib/llvm-14/bin/llvm-pdbutil"


def debug_file(path):
    pdb = pathlib.Path(f"{path}.trace.pdb")
    return pdb if pdb.is_file() else pathlib.Path(f"{path}.debug")


def linked_files(path):
    """The absolute paths of the archives the link took members from and of the objects it
    loaded; the project's own (in the build folder) are left out."""
    pdb = pathlib.Path(f"{path}.trace.pdb")
    if pdb.is_file():
        modules = subprocess.run([PDBUTIL, "dump", "-modules", pdb], check=True, capture_output=True,
                                 text=True).stdout
        found = {p for p in re.findall(r"Obj: `([^`]+)`", modules) if p.startswith("/")}
        return {p for p in found if not pathlib.Path(p).is_relative_to(path.parent)}
    text = pathlib.Path(f"{path}.map").read_text(errors="replace")
    found = set(ARCHIVE_MEMBER.findall(text)) | set(OBJECT.findall(text))
    return {os.path.normpath(p) for p in found}


def python_package(path):
    """pypi:NAME for a file inside a virtual environment of one PyPI package (with pip's own
    left aside), and that package's folder and version; None elsewhere."""
    for folder in pathlib.Path(path).parents:
        if (folder / "pyvenv.cfg").is_file():
            infos = [i for i in folder.glob("lib/python3*/site-packages/*.dist-info")
                     if not i.name.startswith(("pip-", "setuptools-"))]
            if len(infos) == 1:
                name, version = infos[0].name[:-len(".dist-info")].rsplit("-", 1)
                return f"pypi:{name}", infos[0].parent / name, version
    return None


def owners(paths):
    """Maps each path to the Debian package that installed it (None when none did)."""
    result = {path: (python_package(path) or (None,))[0] for path in paths}
    debian = sorted(path for path, package in result.items() if package is None)
    listed = subprocess.run(["dpkg-query", "-S", *debian], capture_output=True, text=True).stdout if debian else ""
    for line in listed.splitlines():
        package, _, path = line.partition(": ")
        if path in result:
            result[path] = package.split(":")[0]
    return result


def package_version(package, example=None):
    """The package's version; for a PyPI package, of the environment that holds example."""
    if package.startswith("pypi:"):
        found = python_package(example) if example else None
        if found is None or found[0] != package:
            sys.exit(f"no virtual environment of {package[5:]} holds {example}")
        return found[2]
    return subprocess.run(["dpkg-query", "-W", "-f", "${Version}", package], check=True,
                          capture_output=True, text=True).stdout


def rule_for(package, path):
    for rule in RULES:
        if not rule.marker and package and re.fullmatch(rule.packages, package) \
                and re.fullmatch(rule.files, pathlib.Path(path).name):
            return rule
    return None


@dataclasses.dataclass
class Component:
    rule: Rule
    package: str
    version: str
    files: set = dataclasses.field(default_factory=set)
    linked_into: set = dataclasses.field(default_factory=set)

    @property
    def key(self):
        return f"{self.rule.name}@{self.package}"


def components(shipped):
    """The components linked into the shipped files: a map from the path in the package
    (x86/VekReport.exe) to its local file, to a sorted list of Component. Exits with one
    line naming the first linked file no rule claims."""
    per_file = {name: linked_files(path) for name, path in shipped.items()}
    headers = {rule.header for rule in RULES if rule.marker}
    owner = owners(set().union(headers, *per_file.values()))
    found = {}
    for name, path in shipped.items():
        claims = [(rule_for(owner[p], p), owner[p], p) for p in sorted(per_file[name])]
        debug = debug_file(path).read_bytes()
        claims += [(rule, owner[rule.header], rule.header) for rule in RULES
                   if rule.marker and rule.marker in debug]
        for rule, package, linked in claims:
            if rule is None or package is None:
                sys.exit(f"{name} links {linked} ({package or 'from no Debian package'}), which no rule in "
                         f"{pathlib.Path(__file__).name} names with its licence")
            component = found.setdefault(f"{rule.name}@{package}",
                                         Component(rule, package, package_version(package, linked)))
            component.files.add(linked)
            component.linked_into.add(name)
    return sorted(found.values(), key=lambda c: c.key)


def licence_texts(component):
    """The licence files of a component: a Debian package's copyright file and the texts it
    refers to, or the files of a PyPI package's own folder."""
    if component.package.startswith("pypi:"):
        folder = python_package(next(iter(component.files)))[1]
        return [folder / text for text in component.rule.texts]
    return [pathlib.Path(f"/usr/share/doc/{component.package}/copyright"), *map(pathlib.Path, component.rule.texts)]


def notices(found):
    """THIRD-PARTY-NOTICES.txt: a summary of the components, then each distinct licence text
    once, with the components it covers."""
    lines = ["Third-party code linked statically into the files of this package", "",
             "Written at release time from the links' own maps and line tables. Each component",
             "names the files it came from, the Debian or PyPI package that provided them, the",
             "package's files it is linked into, and its licence (SPDX); the licence texts follow.", ""]
    texts = {}
    for component in found:
        source = (f"PyPI package {component.package[5:]}" if component.package.startswith("pypi:")
                  else f"Debian package {component.package}")
        lines += [f"{component.rule.name} {component.version} ({source})",
                  f"  licence: {component.rule.licence}",
                  f"  linked into: {', '.join(sorted(component.linked_into))}",
                  f"  from: {', '.join(sorted(pathlib.Path(f).name for f in component.files))}", ""]
        for text in licence_texts(component):
            texts.setdefault(text.read_text(), []).append(f"{component.rule.name} ({text})")
    for text, covered in texts.items():
        covered = sorted(set(covered))
        lines += ["=" * 78, "Licence text for: " + "; ".join(covered), "=" * 78, "", text.rstrip(), ""]
    return "\n".join(lines)


def purl(package, version):
    if package.startswith("pypi:"):
        return f"pkg:pypi/{package[5:]}@{urllib.parse.quote(version, safe='')}"
    return f"pkg:deb/debian/{package}@{urllib.parse.quote(version, safe='')}"


def tool_components(paths):
    """The Debian or PyPI packages that provided the build's programs (compiler, linker,
    resource compiler, objcopy, dlltool, CMake), once each, with their versions."""
    resolved = {path: os.path.realpath(shutil.which(path) or path) for path in paths}
    owner = owners(set(paths) | set(resolved.values()))
    packages = {}
    for path, real in resolved.items():
        # The path that the package was found by, the link or the file it leads to, is the one
        # its version is read from.
        example = path if owner[path] else real
        package = owner[example]
        if package is None:
            sys.exit(f"the build tool {path} comes from no Debian or PyPI package")
        packages.setdefault(package, {"programs": set(), "example": example})["programs"].add(pathlib.Path(path).name)
    tools = []
    for package, found in sorted(packages.items()):
        version = package_version(package, found["example"])
        tools.append({"type": "application", "bom-ref": f"tool:{package}", "name": package.removeprefix("pypi:"),
                      "version": version, "purl": purl(package, version),
                      "description": "provides " + ", ".join(sorted(found["programs"]))})
    return tools


def bill_of_materials(product, version, files, found, tools):
    """A CycloneDX 1.6 document: every file of the package (its path in the package and its
    SHA-256), the components linked into each with version and SPDX licence, and the
    build's tools. Nothing in it depends on the time: the same files give the same bytes."""
    digests = {path: hashlib.sha256(data).hexdigest() for path, data in sorted(files.items())}
    serial = uuid.uuid5(uuid.NAMESPACE_URL, f"{product}-{version}:" + "".join(digests.values()))
    components = [{"type": "file", "bom-ref": f"file:{path}", "name": path,
                   "hashes": [{"alg": "SHA-256", "content": digest}]} for path, digest in digests.items()]
    components += [{"type": "library", "bom-ref": f"component:{c.key}", "name": c.rule.name, "version": c.version,
                    "licenses": [{"expression": c.rule.licence}], "purl": purl(c.package, c.version),
                    "description": "from " + ", ".join(sorted(pathlib.Path(f).name for f in c.files))}
                   for c in found]
    dependencies = [{"ref": f"file:{path}",
                     "dependsOn": sorted(f"component:{c.key}" for c in found if path in c.linked_into)}
                    for path in digests if any(path in c.linked_into for c in found)]
    document = {
        "bomFormat": "CycloneDX", "specVersion": "1.6", "serialNumber": f"urn:uuid:{serial}", "version": 1,
        "metadata": {"component": {"type": "library", "bom-ref": "package", "name": product, "version": version},
                     "tools": {"components": tools}},
        "components": components,
        "dependencies": dependencies,
    }
    return json.dumps(document, indent=2) + "\n"


def main(paths):
    shipped = {pathlib.Path(p).name: pathlib.Path(p).resolve() for p in paths}
    print(notices(components(shipped)), end="")


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "notices":
        sys.exit(__doc__)
    main(sys.argv[2:])
