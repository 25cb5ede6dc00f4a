#!/usr/bin/env python3
"""Checks the built DLL file itself: machine, module name, exports and their ordinals, the
identification text and its pointer (which the link's section collection must keep), the
manifest resource, the version resource (the project's version number), the imported DLLs:
at load only KERNEL32 and the C runtime, every other system DLL being bound on first use,
and nothing deferred through a delay-import table either; and the loader's address space
layout randomisation (with high-entropy addresses on 64-bit) and data execution prevention.

    check_dll_file.py DLL x86|x64|arm64"""
import pathlib
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ET

import pefile

DLL_PATH = None
ARCHITECTURE = None

# The mingw-w64 builds import the C runtime as msvcrt.dll, the ARM64 build (Zig's mingw-w64
# runtime) as the Universal C Runtime's API sets, which every ARM64 Windows has.
MSVCRT = {"msvcrt.dll"}
UCRT = {f"api-ms-win-crt-{part}-l1-1-0.dll"
        for part in ("convert", "heap", "locale", "math", "private", "runtime", "stdio", "string", "time",
                     "utility", "environment", "filesystem")}
# The loader's DllCharacteristics flags every build asks for.
HIGH_ENTROPY_VA, DYNAMIC_BASE, NX_COMPAT = 0x0020, 0x0040, 0x0100

# What differs between the libraries: the machine and optional header, the architecture's
# tag in the module name and identification text, the pointer's width, the C runtime's DLLs
# (all of them, or only some of the API sets) and the mitigation flags.
ARCHITECTURES = {
    "x86": {"machine": "IMAGE_FILE_MACHINE_I386", "magic": 0x10B, "tag": "X32", "pointer": "<I",
            "runtime": MSVCRT, "runtime_complete": True, "flags": DYNAMIC_BASE | NX_COMPAT},
    "x64": {"machine": "IMAGE_FILE_MACHINE_AMD64", "magic": 0x20B, "tag": "X64", "pointer": "<Q",
            "runtime": MSVCRT, "runtime_complete": True, "flags": HIGH_ENTROPY_VA | DYNAMIC_BASE | NX_COMPAT},
    "arm64": {"machine": "IMAGE_FILE_MACHINE_ARM64", "magic": 0x20B, "tag": "A64", "pointer": "<Q",
              "runtime": UCRT, "runtime_complete": False, "flags": HIGH_ENTROPY_VA | DYNAMIC_BASE | NX_COMPAT},
}

# The exports in ordinal order, from the export table's rows (support/ExportTable.h).
EXPORT_ROWS = re.findall(r"X\(([0-9]+), ([A-Za-z0-9]+), (?:Binding|Display),",
                         (pathlib.Path(__file__).resolve().parents[2] / "support" / "ExportTable.h").read_text())
EXPORTS = [name for _, name in sorted(EXPORT_ROWS, key=lambda row: int(row[0]))]
assert EXPORTS, "no export rows in support/ExportTable.h"
# The C runtime stays: mingw's start-up code and the statically linked C++ runtime call it.
LOAD_TIME_DLLS = {"kernel32.dll"}
# The release's one version number, as the build takes it.
VERSION = re.search(r"project\(VekNativeSupport VERSION ([0-9]+\.[0-9]+\.[0-9]+)",
                    (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()).group(1)
# The names carry the architecture's tag (%s).
LIBRARY = "VekNativeSupport%s"
VERSION_STRINGS = {"FileVersion": VERSION, "ProductVersion": VERSION, "ProductName": LIBRARY,
                   "InternalName": LIBRARY, "OriginalFilename": f"{LIBRARY}.dll"}
SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "user32.dll", "ole32.dll", "oleaut32.dll",
               "iphlpapi.dll", "ws2_32.dll"} | MSVCRT | UCRT


class DllFile(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.pe = pefile.PE(DLL_PATH)
        cls.architecture = ARCHITECTURES[ARCHITECTURE]
        cls.tag = cls.architecture["tag"]
        cls.library = LIBRARY % cls.tag

    def test_is_a_dll_for_its_machine(self):
        self.assertEqual(self.pe.FILE_HEADER.Machine, pefile.MACHINE_TYPE[self.architecture["machine"]])
        self.assertEqual(self.pe.OPTIONAL_HEADER.Magic, self.architecture["magic"])
        self.assertTrue(self.pe.FILE_HEADER.Characteristics & 0x2000, "not a DLL")

    def test_exports_the_functions_of_the_table_by_plain_name_in_alphabetical_ordinals(self):
        directory = self.pe.DIRECTORY_ENTRY_EXPORT
        self.assertEqual(self.pe.get_string_at_rva(directory.struct.Name), f"{self.library}.dll".encode())
        found = sorted((symbol.ordinal, symbol.name.decode()) for symbol in directory.symbols)
        self.assertEqual(EXPORTS, sorted(EXPORTS))
        self.assertEqual(found, [(i + 1, name) for i, name in enumerate(EXPORTS)])

    def test_carries_the_identification_text_and_a_pointer_to_it(self):
        identification = "VEK-Library-Identification-Native%s-VEK %s" % (self.tag, "a" * 28)
        text = identification.encode("utf-16-le") + b"\0\0"
        self.assertEqual(len(text), 140)
        rdata = [s for s in self.pe.sections if s.Name.rstrip(b"\0") == b".rdata"]
        self.assertTrue(rdata, "no read-only data section")
        data = rdata[0].get_data()
        offset = data.find(text)
        self.assertGreaterEqual(offset, 0, "identification text missing")
        address = self.pe.OPTIONAL_HEADER.ImageBase + rdata[0].VirtualAddress + offset
        pointer = struct.pack(self.architecture["pointer"], address)
        self.assertTrue(any(pointer in s.get_data() for s in self.pe.sections),
                        "no pointer to the identification text")

    def test_carries_the_manifest_as_resource_24_2_1033(self):
        manifests = [entry for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == 24]
        self.assertEqual(len(manifests), 1)
        ids = manifests[0].directory.entries
        self.assertEqual([entry.id for entry in ids], [2])
        languages = ids[0].directory.entries
        self.assertEqual([entry.id for entry in languages], [1033])
        data = languages[0].data.struct
        xml = self.pe.get_data(data.OffsetToData, data.Size)
        root = ET.fromstring(xml)
        level = root.find(".//{urn:schemas-microsoft-com:asm.v3}requestedExecutionLevel")
        self.assertEqual(level.get("level"), "asInvoker")
        self.assertEqual(level.get("uiAccess"), "false")
        dpi = root.find(".//{http://schemas.microsoft.com/SMI/2005/WindowsSettings}dpiAware")
        self.assertEqual(dpi.text.strip(), "true")

    def test_carries_the_project_version_as_resource_16_1_1033(self):
        versions = [entry for entry in self.pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == 16]
        self.assertEqual(len(versions), 1)
        ids = versions[0].directory.entries
        self.assertEqual([entry.id for entry in ids], [1])
        self.assertEqual([entry.id for entry in ids[0].directory.entries], [1033])

        major, minor, patch = (int(part) for part in VERSION.split("."))
        fixed = self.pe.VS_FIXEDFILEINFO[0]
        numbers = ((major << 16) | minor, patch << 16)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), numbers)
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), numbers)
        self.assertEqual(fixed.FileType, 2, "not marked as a DLL")

        tables, translations = {}, []
        for info in self.pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                tables.update((table.LangID, table.entries) for table in info.StringTable)
            elif info.Key == b"VarFileInfo":
                translations += [var.entry.get(b"Translation") for var in info.Var]
        # US English, Unicode strings.
        self.assertEqual(list(tables), [b"040904B0"])
        self.assertEqual(translations, ["0x0409 0x04b0"])
        strings = {key.decode(): value.decode() for key, value in tables[b"040904B0"].items()}
        for key, value in VERSION_STRINGS.items():
            self.assertEqual(strings.get(key), value.replace("%s", self.tag), key)
        self.assertTrue(strings.get("FileDescription"), "no FileDescription")

    def test_imports_only_windows_system_dlls(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        self.assertTrue(imported, "no imports at all")
        self.assertLessEqual(imported, SYSTEM_DLLS)

    def test_imports_at_load_only_kernel32_and_the_c_runtime(self):
        imported = {entry.dll.decode().lower() for entry in self.pe.DIRECTORY_ENTRY_IMPORT}
        runtime = self.architecture["runtime"]
        self.assertIn("kernel32.dll", imported)
        self.assertLessEqual(imported - LOAD_TIME_DLLS, runtime)
        if self.architecture["runtime_complete"]:
            self.assertEqual(imported, LOAD_TIME_DLLS | runtime)
        else:
            self.assertTrue(imported & runtime, "no C runtime imported")

    def test_asks_for_address_randomisation_and_data_execution_prevention(self):
        flags = self.pe.OPTIONAL_HEADER.DllCharacteristics
        wanted = self.architecture["flags"]
        self.assertEqual(flags & wanted, wanted, "DllCharacteristics 0x%04X lack 0x%04X" % (flags, wanted & ~flags))
        # The loader moves the file only where it can: the relocations are kept.
        self.assertFalse(self.pe.FILE_HEADER.Characteristics & 0x0001, "relocations stripped")

    def test_has_no_delay_import_table(self):
        directory = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]]
        self.assertEqual((directory.VirtualAddress, directory.Size), (0, 0))
        self.assertFalse(getattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []))


if __name__ == "__main__":
    DLL_PATH = sys.argv.pop(1)
    ARCHITECTURE = sys.argv.pop(1)
    unittest.main(verbosity=2)
