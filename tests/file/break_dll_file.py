#!/usr/bin/env python3
"""Writes copies of the built DLL, each with one deliberate fault, for showing that the file
check fails in the check that looks at what was broken.

    break_dll_file.py DLL OUTPUT_DIRECTORY

writes renamed-export.dll (the first export's name has its last letter changed),
no-manifest.dll (the manifest resource's type changed from 24 to 25), user32-at-load.dll
(the C runtime's import renamed to user32.dll, no longer than any of its names), delay-import.dll
(a delay-import directory pointing at the import table), no-identification.dll (the
identification text's first character changed), other-version.dll (the patch number of
the version resource's file version raised by one) and other-machine.dll (the file header's
machine swapped between x86 and x64, x86 for ARM64, the rest left as it is); and for the
mitigations,
no-aslr.dll, no-dep.dll (their DllCharacteristics flag cleared), writable-code.dll (the code
section made writable too), no-stack-protector.dll (linked to a copy of the debug file whose
failure routine has another name; for ARM64, stripped whole, its fail-fast instruction made
a NOP), and for x86 no-seh-flag.dll (the NO_SEH flag cleared) and
seh-handler.dll (a store to fs:[0], which registers a handler, written over code); for the
debug file, wrong-debug-link.dll (the link's CRC changed; not for ARM64); for the version resource,
no-copyright.dll (the copyright line's first letter changed). The DLL's debug file is copied
beside the copies, where their debug links find it."""
import os
import shutil
import struct
import sys
import zlib

import pefile


def renamed_export(pe, data):
    symbol = min(pe.DIRECTORY_ENTRY_EXPORT.symbols, key=lambda s: s.ordinal)
    offset = symbol.name_offset + len(symbol.name) - 1
    data[offset] ^= 0x01


def no_manifest(pe, data):
    entries = [e for e in pe.DIRECTORY_ENTRY_RESOURCE.entries if e.id == 24]
    if len(entries) != 1:
        sys.exit("expected one manifest resource to remove, found %d" % len(entries))
    # The entry's first field holds the type identifier: 25 is a type nobody looks at.
    offset = entries[0].struct.get_file_offset()
    data[offset:offset + 4] = (25).to_bytes(4, "little")


def other_machine(pe, data):
    x86, x64 = pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"], pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_AMD64"]
    other = x64 if pe.FILE_HEADER.Machine == x86 else x86
    offset = pe.FILE_HEADER.get_field_absolute_offset("Machine")
    data[offset:offset + 2] = other.to_bytes(2, "little")



def user32_at_load(pe, data):
    # msvcrt.dll, or the first of the Universal C Runtime's API sets.
    entries = [e for e in pe.DIRECTORY_ENTRY_IMPORT
               if e.dll.lower() == b"msvcrt.dll" or e.dll.lower().startswith(b"api-ms-win-crt-")]
    if not entries:
        sys.exit("expected an import of the C runtime to rename, found none")
    offset = pe.get_offset_from_rva(entries[0].struct.Name)
    data[offset:offset + 11] = b"user32.dll\0"


def delay_import(pe, data):
    imports = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_IMPORT"]]
    delay = pe.OPTIONAL_HEADER.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]]
    offset = delay.get_file_offset()
    data[offset:offset + 8] = imports.VirtualAddress.to_bytes(4, "little") + imports.Size.to_bytes(4, "little")


def no_identification(pe, data):
    text = "VEK-Library-Identification-Native".encode("utf-16-le")
    offset = bytes(data).find(text)
    if offset < 0:
        sys.exit("no identification text to change")
    data[offset] ^= 0x01


def other_version(pe, data):
    # FileVersionLS, the third and fourth numbers, follows the signature, the structure's
    # version and FileVersionMS.
    offset = pe.VS_FIXEDFILEINFO[0].get_file_offset() + 12
    data[offset + 2] += 1


def clear_characteristic(flag):
    def fault(pe, data):
        offset = pe.OPTIONAL_HEADER.get_field_absolute_offset("DllCharacteristics")
        value = pe.OPTIONAL_HEADER.DllCharacteristics & ~flag
        data[offset:offset + 2] = value.to_bytes(2, "little")
    return fault


def code_section(pe):
    return next(s for s in pe.sections if s.Characteristics & 0x20000000)


def writable_code(pe, data):
    section = code_section(pe)
    offset = section.get_field_absolute_offset("Characteristics")
    data[offset:offset + 4] = (section.Characteristics | 0x80000000).to_bytes(4, "little")


def seh_handler(pe, data):
    # mov fs:[0], esp, the last step of pushing an exception registration record.
    offset = code_section(pe).PointerToRawData + 0x100
    data[offset:offset + 7] = b"\x64\x89\x25\0\0\0\0"


def link_section(pe):
    for section in pe.sections:
        data = section.get_data()
        if data.startswith(os.path.basename(DLL).encode() + b".debug\0"):
            return section
    sys.exit("no debug link to change")


def wrong_debug_link(pe, data):
    section = link_section(pe)
    offset = section.PointerToRawData + section.get_data().index(b"\0") // 4 * 4 + 4
    data[offset] ^= 0x01


def no_stack_protector(pe, data):
    if pe.FILE_HEADER.Machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_ARM64"]:
        # Stripped: the failure routine is known by its fail-fast BRK, made a NOP here.
        section = code_section(pe)
        at = section.get_data().find(struct.pack("<I", 0xD43E0060))
        while at % 4:
            at = section.get_data().find(struct.pack("<I", 0xD43E0060), at + 1)
        if at < 0:
            sys.exit("no fail-fast instruction to change")
        offset = section.PointerToRawData + at
        data[offset:offset + 4] = struct.pack("<I", 0xD503201F)
        return
    # The copy of the debug file keeps its length and its link's layout: a name of the same
    # length, the failure routine's symbol renamed, the CRC recorded anew.
    debug_name = os.path.basename(DLL) + ".debug"
    other_name = debug_name.upper()
    debug = open(DLL + ".debug", "rb").read()
    if b"__stack_chk_fail\0" not in debug:
        sys.exit("no stack protector symbol to rename")
    debug = debug.replace(b"__stack_chk_fail\0", b"__stack_chk_faiL\0")
    open(os.path.join(OUTPUT, other_name), "wb").write(debug)
    section = link_section(pe)
    offset = section.PointerToRawData
    data[offset:offset + len(other_name)] = other_name.encode()
    crc_offset = offset + (len(other_name) + 4) // 4 * 4
    data[crc_offset:crc_offset + 4] = struct.pack("<I", zlib.crc32(debug))


def no_copyright(pe, data):
    text = "Copyright (C)".encode("utf-16-le")
    offset = bytes(data).find(text)
    if offset < 0:
        sys.exit("no copyright line to change")
    data[offset] = ord("X")


FAULTS = {"renamed-export.dll": renamed_export, "no-manifest.dll": no_manifest,
          "user32-at-load.dll": user32_at_load, "delay-import.dll": delay_import,
          "no-identification.dll": no_identification, "other-version.dll": other_version,
          "other-machine.dll": other_machine, "no-aslr.dll": clear_characteristic(0x40),
          "no-dep.dll": clear_characteristic(0x100), "writable-code.dll": writable_code,
          "no-stack-protector.dll": no_stack_protector, "wrong-debug-link.dll": wrong_debug_link,
          "no-copyright.dll": no_copyright}
X86_FAULTS = {"no-seh-flag.dll": clear_characteristic(0x400), "seh-handler.dll": seh_handler}
DLL = OUTPUT = None


def main():
    global DLL, OUTPUT
    DLL, OUTPUT = sys.argv[1], sys.argv[2]
    os.makedirs(OUTPUT, exist_ok=True)
    faults = dict(FAULTS)
    machine = pefile.PE(DLL, fast_load=True).FILE_HEADER.Machine
    if machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_ARM64"]:
        # Stripped whole: no debug file, nor a link to one.
        del faults["wrong-debug-link.dll"]
    else:
        shutil.copy(DLL + ".debug", OUTPUT)
    if machine == pefile.MACHINE_TYPE["IMAGE_FILE_MACHINE_I386"]:
        faults.update(X86_FAULTS)
    for name, fault in faults.items():
        pe = pefile.PE(DLL)
        data = bytearray(pe.__data__)
        fault(pe, data)
        pe.close()
        with open(os.path.join(OUTPUT, name), "wb") as copy:
            copy.write(data)


if __name__ == "__main__":
    main()
