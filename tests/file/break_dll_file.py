#!/usr/bin/env python3
"""Writes copies of the built DLL, each with one deliberate fault, for showing that the file
check fails in the check that looks at what was broken.

    break_dll_file.py DLL OUTPUT_DIRECTORY

writes renamed-export.dll (the first export's name has its last letter changed),
no-manifest.dll (the manifest resource's type changed from 24 to 25), user32-at-load.dll
(the C runtime's import renamed to user32.dll, no longer than any of its names), no-aslr.dll
(the loader's flag for address space layout randomisation cleared), delay-import.dll
(a delay-import directory pointing at the import table), no-identification.dll (the
identification text's first character changed), other-version.dll (the patch number of
the version resource's file version raised by one) and other-machine.dll (the file header's
machine swapped between x86 and x64, x86 for ARM64, the rest left as it is)."""
import os
import sys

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


def no_aslr(pe, data):
    offset = pe.OPTIONAL_HEADER.get_field_absolute_offset("DllCharacteristics")
    flags = int.from_bytes(data[offset:offset + 2], "little") & ~0x0040
    data[offset:offset + 2] = flags.to_bytes(2, "little")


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


FAULTS = {"renamed-export.dll": renamed_export, "no-manifest.dll": no_manifest,
          "user32-at-load.dll": user32_at_load, "no-aslr.dll": no_aslr, "delay-import.dll": delay_import,
          "no-identification.dll": no_identification, "other-version.dll": other_version,
          "other-machine.dll": other_machine}


def main():
    dll, output = sys.argv[1], sys.argv[2]
    os.makedirs(output, exist_ok=True)
    for name, fault in FAULTS.items():
        pe = pefile.PE(dll)
        data = bytearray(pe.__data__)
        fault(pe, data)
        pe.close()
        with open(os.path.join(output, name), "wb") as copy:
            copy.write(data)


if __name__ == "__main__":
    main()
