#!/usr/bin/env python3
"""Checks what was linked for an architecture whose programs cannot run here: every import
library holds import members for that machine only, naming the library's DLL, and every host
program is an image for that machine that imports the library's DLL. A linker takes an
import library of another machine without a word (lld-link does), so a link alone proves
neither.

    check_links.py arm64|x64|x86 LIBRARY.dll FILE...

FILE is an import library in the short import format (.lib, .a: LLVM's dlltool writes both
of ARM64's that way) or a program (.exe). Uses no module beyond Python's own:
the release package's check runs it with any Python 3."""
import pathlib
import struct
import sys

MACHINES = {"x86": 0x014C, "x64": 0x8664, "arm64": 0xAA64}


def import_members(data):
    """The short import objects of an archive: (machine, DLL name) each."""
    if not data.startswith(b"!<arch>\n"):
        raise ValueError("not an archive")
    offset, members = 8, []
    while offset + 60 <= len(data):
        size = int(data[offset + 48:offset + 58].decode().strip())
        body = data[offset + 60:offset + 60 + size]
        signature1, signature2, _, machine = struct.unpack_from("<HHHH", body) if len(body) >= 8 else (1, 0, 0, 0)
        if signature1 == 0 and signature2 == 0xFFFF:
            # Header of 20 bytes, then the symbol's name and the DLL's, each ending with a zero.
            symbol, dll = body[20:].split(b"\0")[:2]
            members.append((machine, dll.decode()))
        offset += 60 + size + (size & 1)
    return members


def image_imports(data):
    """The machine of a PE image and the DLLs of its import table."""
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    if data[pe:pe + 4] != b"PE\0\0":
        raise ValueError("not a PE image")
    machine, sections, _, _, _, optional_size, _ = struct.unpack_from("<HHIIIHH", data, pe + 4)
    optional = pe + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    import_rva = struct.unpack_from("<I", data, directories + 8)[0]
    table = optional + optional_size
    spans = [struct.unpack_from("<IIII", data, table + 40 * i + 8) for i in range(sections)]

    def offset_of(rva):
        for virtual_size, address, raw_size, raw in spans:
            if address <= rva < address + max(virtual_size, raw_size):
                return rva - address + raw
        raise ValueError(f"RVA 0x{rva:X} in no section")

    dlls, at = [], offset_of(import_rva) if import_rva else None
    while at is not None:
        name_rva = struct.unpack_from("<I", data, at + 12)[0]
        if name_rva == 0:
            break
        start = offset_of(name_rva)
        dlls.append(data[start:data.index(b"\0", start)].decode())
        at += 20
    return machine, dlls


def check(architecture, library, path):
    data = pathlib.Path(path).read_bytes()
    machine = MACHINES[architecture]
    if path.endswith((".lib", ".a")):
        members = import_members(data)
        if not members:
            return f"{path}: no import members"
        wrong = {m for m, _ in members if m != machine}
        if wrong:
            return f"{path}: import members for machine {', '.join(hex(m) for m in sorted(wrong))}, not {hex(machine)}"
        names = {dll for _, dll in members}
        if names != {library}:
            return f"{path}: the members name {sorted(names)}, not {library}"
    else:
        found, dlls = image_imports(data)
        if found != machine:
            return f"{path}: an image for machine {hex(found)}, not {hex(machine)}"
        if library.lower() not in (d.lower() for d in dlls):
            return f"{path}: imports {dlls}, not {library}"
    return None


def main(architecture, library, *paths):
    failures = [f for f in (check(architecture, library, p) for p in paths) if f]
    for path in paths:
        print(f"{path}: {'FAILED' if any(f.startswith(path + ':') for f in failures) else 'ok'}")
    for failure in failures:
        print(failure)
    return 1 if failures or not paths else 0


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in MACHINES:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
