#!/usr/bin/env python3
"""What third-party code each shipped file holds, read from its own link: the link map names
every object and archive member the linker took (cmake/ReleaseFile.cmake writes FILE.map
beside FILE), and the line tables of the debug file (FILE.debug) name the headers whose code
was compiled in, for the header-only libraries. The Debian package that owns each of those
files gives the component's version and its copyright file, whose text goes into the
notices. A linked file that no rule below claims stops the package: nothing is left out and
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
    texts: tuple = ()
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
    Rule("nlohmann-json", r"nlohmann-json3-dev", r"", "MIT", marker=b"third-party/include/nlohmann/",
         header="/usr/include/nlohmann/json.hpp"),
]

# Absolute paths only, each starting a word: the project's own inputs are relative.
ARCHIVE_MEMBER = re.compile(r"(?<!\S)(/[^\s()]+\.a)\([^)]+\)")
OBJECT = re.compile(r"(?<!\S)(/[^\s()]+\.o)(?=\s|$)", re.M)


def linked_files(map_path):
    """The absolute paths of the archives the link took members from and of the objects it
    loaded; the project's own (relative to the build folder) are left out."""
    text = pathlib.Path(map_path).read_text(errors="replace")
    found = set(ARCHIVE_MEMBER.findall(text)) | set(OBJECT.findall(text))
    return {os.path.normpath(path) for path in found}


def owners(paths):
    """Maps each path to the Debian package that installed it (None when none did)."""
    result = dict.fromkeys(paths)
    if not paths:
        return result
    listed = subprocess.run(["dpkg-query", "-S", *sorted(paths)], capture_output=True, text=True).stdout
    for line in listed.splitlines():
        package, _, path = line.partition(": ")
        if path in result:
            result[path] = package.split(":")[0]
    return result


def package_version(package):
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
    per_file = {name: linked_files(f"{path}.map") for name, path in shipped.items()}
    headers = {rule.header for rule in RULES if rule.marker}
    owner = owners(set().union(headers, *per_file.values()))
    found = {}
    for name, path in shipped.items():
        claims = [(rule_for(owner[p], p), owner[p], p) for p in sorted(per_file[name])]
        debug = pathlib.Path(f"{path}.debug").read_bytes()
        claims += [(rule, owner[rule.header], rule.header) for rule in RULES
                   if rule.marker and rule.marker in debug]
        for rule, package, linked in claims:
            if rule is None or package is None:
                sys.exit(f"{name} links {linked} ({package or 'from no Debian package'}), which no rule in "
                         f"{pathlib.Path(__file__).name} names with its licence")
            component = found.setdefault(f"{rule.name}@{package}",
                                         Component(rule, package, package_version(package)))
            component.files.add(linked)
            component.linked_into.add(name)
    return sorted(found.values(), key=lambda c: c.key)


def copyright_file(package):
    return pathlib.Path(f"/usr/share/doc/{package}/copyright")


def notices(found):
    """THIRD-PARTY-NOTICES.txt: a summary of the components, then each distinct licence text
    once, with the components it covers."""
    lines = ["Third-party code linked statically into the files of this package", "",
             "Written at release time from the links' own maps and line tables. Each component",
             "names the files it came from, the Debian package that provided them, the package's",
             "files it is linked into, and its licence (SPDX); the licence texts follow.", ""]
    texts = {}
    for component in found:
        lines += [f"{component.rule.name} {component.version} (Debian package {component.package})",
                  f"  licence: {component.rule.licence}",
                  f"  linked into: {', '.join(sorted(component.linked_into))}",
                  f"  from: {', '.join(sorted(pathlib.Path(f).name for f in component.files))}", ""]
        for text in (copyright_file(component.package), *map(pathlib.Path, component.rule.texts)):
            texts.setdefault(text.read_text(), []).append(f"{component.rule.name} ({text})")
    for text, covered in texts.items():
        covered = sorted(set(covered))
        lines += ["=" * 78, "Licence text for: " + "; ".join(covered), "=" * 78, "", text.rstrip(), ""]
    return "\n".join(lines)


def purl(package, version):
    return f"pkg:deb/debian/{package}@{urllib.parse.quote(version, safe='')}"


def tool_components(paths):
    """The Debian packages that provided the build's programs (compiler, linker, resource
    compiler, objcopy, dlltool, CMake), once each, with their versions."""
    resolved = {path: os.path.realpath(shutil.which(path) or path) for path in paths}
    owner = owners(set(paths) | set(resolved.values()))
    packages = {}
    for path, real in resolved.items():
        package = owner[path] or owner[real]
        if package is None:
            sys.exit(f"the build tool {path} comes from no Debian package")
        packages.setdefault(package, set()).add(pathlib.Path(path).name)
    return [{"type": "application", "bom-ref": f"tool:{package}", "name": package,
             "version": package_version(package), "purl": purl(package, package_version(package)),
             "description": "provides " + ", ".join(sorted(programs))}
            for package, programs in sorted(packages.items())]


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
    shipped = {pathlib.Path(p).name: pathlib.Path(p) for p in paths}
    print(notices(components(shipped)), end="")


if __name__ == "__main__":
    if len(sys.argv) < 3 or sys.argv[1] != "notices":
        sys.exit(__doc__)
    main(sys.argv[2:])
