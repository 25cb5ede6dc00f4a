#!/usr/bin/env python3
"""Checks the built DLL file itself: machine, module name, exports and their ordinals, the
identification text and its pointer (which the link's section collection must keep), the
manifest resource and the imported DLLs: at load only KERNEL32 and the C runtime, every
other system DLL being bound on first use, and nothing deferred through a delay-import table
either. For the DLL and every program shipped beside it: the version resource, the exploit
mitigations of the table below, measured in the file, and the debug link to the debug file
that keeps its symbols (FILE.debug beside it; the ARM64 files are stripped whole).

    check_dll_file.py DLL x86|x64|arm64 [PROGRAM...]"""
import pathlib
import re
import struct
import sys
import unittest
import xml.etree.ElementTree as ET
import zlib

import pefile

DLL_PATH = None
ARCHITECTURE = None
PROGRAM_PATHS = []

# The mingw-w64 builds import the C runtime as msvcrt.dll, the ARM64 build (Zig's mingw-w64
# runtime) as the Universal C Runtime's API sets, which every ARM64 Windows has.
MSVCRT = {"msvcrt.dll"}
UCRT = {f"api-ms-win-crt-{part}-l1-1-0.dll"
        for part in ("convert", "heap", "locale", "math", "private", "runtime", "stdio", "string", "time",
                     "utility", "environment", "filesystem", "multibyte")}

# What differs between the libraries: the machine and optional header, the architecture's
# tag in the module name and identification text, the pointer's width, the C runtime's DLLs
# (all of them, or only some of the API sets) and how the C compiler decorates a function's
# name.
ARCHITECTURES = {
    "x86": {"machine": "IMAGE_FILE_MACHINE_I386", "magic": 0x10B, "tag": "X32", "pointer": "<I",
            "runtime": MSVCRT, "runtime_complete": True, "prefix": "_"},
    "x64": {"machine": "IMAGE_FILE_MACHINE_AMD64", "magic": 0x20B, "tag": "X64", "pointer": "<Q",
            "runtime": MSVCRT, "runtime_complete": True, "prefix": ""},
    "arm64": {"machine": "IMAGE_FILE_MACHINE_ARM64", "magic": 0x20B, "tag": "A64", "pointer": "<Q",
              "runtime": UCRT, "runtime_complete": False, "prefix": ""},
}

# The exploit mitigations every shipped file of an architecture carries (True), lacks
# (False) or for which the question does not arise (None). Each is measured in the file; a
# file that differs from the table in either direction fails, so that the table, and the
# one in docs/release.md that repeats it, stay true.
MITIGATIONS = {
    "x86": {"aslr": True, "high-entropy-va": None, "dep": True, "no-writable-code": True, "safe-seh": True,
            "stack-protector": True, "control-flow-guard": False},
    "x64": {"aslr": True, "high-entropy-va": True, "dep": True, "no-writable-code": True, "safe-seh": None,
            "stack-protector": True, "control-flow-guard": False},
    "arm64": {"aslr": True, "high-entropy-va": True, "dep": True, "no-writable-code": True, "safe-seh": None,
              "stack-protector": True, "control-flow-guard": True},
}
# Why a mitigation is absent, or does not apply.
TABLE_HANDLERS = "64-bit exception handlers are found through the .pdata tables, not registered on the stack"
REASONS = {
    "x86": {"high-entropy-va": "a 32-bit address space has no high addresses to spread over",
            "control-flow-guard": "GCC for mingw emits neither the guard checks nor the table of call targets"},
    "x64": {"safe-seh": TABLE_HANDLERS,
            "control-flow-guard": "GCC for mingw emits neither the guard checks nor the table of call targets"},
    "arm64": {"safe-seh": TABLE_HANDLERS},
}

# The exports with their ordinals, from the export table's rows (support/ExportTable.h). The
# ordinals are the table's, which only ever grows at its end: a new export takes the next
# ordinal whatever its name, so their order says nothing of the names'.
EXPORTS = [(int(ordinal), name) for ordinal, name in re.findall(
    r"X\(([0-9]+), ([A-Za-z0-9]+), (?:Binding|Display),",
    (pathlib.Path(__file__).resolve().parents[2] / "support" / "ExportTable.h").read_text())]
assert EXPORTS, "no export rows in support/ExportTable.h"
# The C runtime stays: mingw's start-up code and the statically linked C++ runtime call it.
LOAD_TIME_DLLS = {"kernel32.dll"}
# The release's one version number, as the build takes it.
VERSION = re.search(r"project\(VekNativeSupport VERSION ([0-9]+\.[0-9]+\.[0-9]+)",
                    (pathlib.Path(__file__).resolve().parents[2] / "CMakeLists.txt").read_text()).group(1)
# The names carry the architecture's tag (%s).
LIBRARY = "VekNativeSupport%s"
SYSTEM_DLLS = {"kernel32.dll", "advapi32.dll", "user32.dll", "ole32.dll", "oleaut32.dll",
               "iphlpapi.dll", "ws2_32.dll"} | MSVCRT | UCRT
# The report program also reads the library's version resource.
PROGRAM_DLLS = SYSTEM_DLLS | {"version.dll"}

DYNAMIC_BASE, HIGH_ENTROPY_VA, NX_COMPAT, NO_SEH, GUARD_CF = 0x40, 0x20, 0x100, 0x400, 0x4000
RELOCS_STRIPPED = 0x1
# The load configuration's GuardFlags: the code checks its indirect calls, and the table of
# valid targets is there.
GUARD_CF_INSTRUMENTED, GUARD_CF_FUNCTION_TABLE_PRESENT = 0x100, 0x400
MEM_EXECUTE, MEM_WRITE = 0x20000000, 0x80000000
# An x86 frame-based handler is registered by storing a new record's address in fs:[0]
# (mov fs:[0], eax / any register / an immediate; pop fs:[0]); these are those stores.
FS0_STORES = re.compile(rb"\x64(?:\xA3|\x89[\x05\x0D\x15\x1D\x25\x2D\x35\x3D]|\x8F\x05|\xC7\x05)\0\0\0\0", re.S)
# BRK #0xF003, ARM64's fail-fast instruction.
ARM64_FASTFAIL = 0xD43E0060
# The C runtime's frame handlers, which compiled SEH and C++ code registers.
HANDLER_IMPORTS = re.compile(rb"_except_handler\d|__CxxFrameHandler|_EH_prolog|__C_specific_handler")


def section_name(pe, section):
    """The section's name, long ones ("/4") looked up in the string table after the symbols."""
    name = section.Name.rstrip(b"\0")
    if not name.startswith(b"/"):
        return name.decode()
    table = pe.FILE_HEADER.PointerToSymbolTable + 18 * pe.FILE_HEADER.NumberOfSymbols
    data = pe.__data__
    start = table + int(name[1:])
    return bytes(data[start:data.find(b"\0", start)]).decode()


def coff_symbols(pe):
    """The symbol table as a map from name to (section number, value)."""
    data = bytes(pe.__data__)
    start, count = pe.FILE_HEADER.PointerToSymbolTable, pe.FILE_HEADER.NumberOfSymbols
    strings = start + 18 * count
    symbols, index = {}, 0
    while index < count:
        name, value, section, _, _, auxiliary = struct.unpack_from("<8sIhHBB", data, start + 18 * index)
        if name[:4] == b"\0\0\0\0":
            offset = strings + struct.unpack("<I", name[4:])[0]
            name = data[offset:data.index(b"\0", offset)]
        symbols.setdefault(name.rstrip(b"\0").decode(errors="replace"), (section, value))
        index += 1 + auxiliary
    return symbols


def debug_link(pe, path, architecture):
    """The debug file the shipped file names, and whether its CRC is the one recorded."""
    sections = [s for s in pe.sections if section_name(pe, s) == ".gnu_debuglink"]
    if len(sections) != 1:
        return None, False
    data = sections[0].get_data()
    name = data[:data.index(b"\0")].decode()
    recorded = struct.unpack_from("<I", data, (len(name) + 4) // 4 * 4)[0]
    debug = path.parent / name
    return debug, debug.is_file() and zlib.crc32(debug.read_bytes()) == recorded


class ShippedFile:
    """One DLL or program: its header and sections, and the symbols of its debug file."""

    def __init__(self, path, architecture):
        self.path = pathlib.Path(path)
        self.pe = pefile.PE(str(path))
        self.architecture = architecture
        self.debug, self.debug_matches = debug_link(self.pe, self.path, architecture)
        exists = self.debug and self.debug.is_file()
        self.symbols = coff_symbols(pefile.PE(str(self.debug))) if exists else {}
        self.code = [s for s in self.pe.sections if s.Characteristics & MEM_EXECUTE]

    def registers_frame_handlers(self):
        if any(FS0_STORES.search(section.get_data()) for section in self.code):
            return True
        imported = [i.name or b"" for e in getattr(self.pe, "DIRECTORY_ENTRY_IMPORT", []) for i in e.imports]
        return any(HANDLER_IMPORTS.search(name) for name in imported)

    def safe_handler_table(self):
        config = getattr(self.pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
        return bool(config and getattr(config.struct, "SEHandlerCount", 0))

    def protected_functions(self):
        """The calls of the stack protector's failure routine: one per protected function."""
        if self.architecture == "arm64":
            return self.arm64_protected_functions()
        prefix = ARCHITECTURES[self.architecture]["prefix"]
        name = prefix + "__stack_chk_fail"
        if name not in self.symbols or prefix + "__stack_chk_guard" not in self.symbols:
            return 0
        section, value = self.symbols[name]
        target = self.pe.sections[section - 1].VirtualAddress + value
        calls = 0
        for code in self.code:
            data = code.get_data()
            for match in re.finditer(rb"\xE8", data):
                at = match.start()
                if at + 5 <= len(data):
                    relative = struct.unpack_from("<i", data, at + 1)[0]
                    calls += code.VirtualAddress + at + 5 + relative == target
        return calls

    def arm64_protected_functions(self):
        """The stripped ARM64 files keep no symbols: the failure routine is the function that
        a BL reaches and that holds, within its first instructions, the fail-fast BRK #0xF003
        of support/StackGuardWindows.cpp, which nothing else in the files has."""
        calls, brks = {}, []
        for code in self.code:
            data = code.get_data()
            for at in range(0, len(data) - 3, 4):
                (word,) = struct.unpack_from("<I", data, at)
                if word == ARM64_FASTFAIL:
                    brks.append(code.VirtualAddress + at)
                elif word >> 26 == 0b100101:  # BL, with a signed offset in words
                    target = code.VirtualAddress + at + 4 * ((word & 0x3FFFFFF) - ((word & 0x2000000) << 1))
                    calls[target] = calls.get(target, 0) + 1
        routines = {t for t in calls for brk in brks if 0 <= brk - t < 64}
        return calls[routines.pop()] if len(routines) == 1 else 0

    def guard_checks(self, pointer):
        """The loads of the guard's check routine from its pointer at the virtual address
        POINTER, one before every checked indirect call. ARM64 code reaches the pointer by an
        ADRP of its page and an LDR at an offset into it; on x86 and x64, which carry no
        guard, none are looked for."""
        if self.architecture != "arm64" or not pointer:
            return 0
        rva = pointer - self.pe.OPTIONAL_HEADER.ImageBase
        pages, loads = {}, 0
        for code in self.code:
            data = code.get_data()
            for at in range(0, len(data) - 3, 4):
                (word,) = struct.unpack_from("<I", data, at)
                if word & 0x9F000000 == 0x90000000:  # ADRP Xd, page
                    offset = (((word >> 5) & 0x7FFFF) << 2 | (word >> 29) & 3) << 12
                    offset -= (offset & (1 << 32)) << 1
                    pages[word & 31] = ((code.VirtualAddress + at) & ~0xFFF) + offset
                elif word & 0xFFC00000 == 0xF9400000:  # LDR Xt, [Xn, #imm]
                    base = pages.get((word >> 5) & 31)
                    loads += base is not None and base + ((word >> 10) & 0xFFF) * 8 == rva
        return loads

    def mitigations(self):
        header, flags = self.pe.OPTIONAL_HEADER, self.pe.OPTIONAL_HEADER.DllCharacteristics
        relocations = header.DATA_DIRECTORY[pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_BASERELOC"]]
        aslr = bool(flags & DYNAMIC_BASE) and relocations.Size > 0 and \
            not self.pe.FILE_HEADER.Characteristics & RELOCS_STRIPPED
        wide = header.Magic == 0x20B
        config = getattr(self.pe, "DIRECTORY_ENTRY_LOAD_CONFIG", None)
        # Control Flow Guard: the flag, a load configuration with a table of valid call targets,
        # and code that calls the check routine through the pointer it names, which the loader
        # fills in.
        guard = config.struct if config else None
        guard_flags = getattr(guard, "GuardFlags", 0)
        guard_table = bool(guard and getattr(guard, "GuardCFFunctionCount", 0) and
                           guard_flags & GUARD_CF_INSTRUMENTED and guard_flags & GUARD_CF_FUNCTION_TABLE_PRESENT)
        guard_checks = self.guard_checks(getattr(guard, "GuardCFCheckFunctionPointer", 0))
        return {
            "aslr": aslr,
            "high-entropy-va": bool(flags & HIGH_ENTROPY_VA) if wide else None,
            "dep": bool(flags & NX_COMPAT),
            "no-writable-code": not any(s.Characteristics & MEM_WRITE for s in self.code),
            # NO_SEH counts only where the file registers no handler: Windows would refuse one.
            "safe-seh": None if wide else (self.safe_handler_table() or
                                           (bool(flags & NO_SEH) and not self.registers_frame_handlers())),
            "stack-protector": self.protected_functions() > 0,
            "control-flow-guard": bool(flags & GUARD_CF) and guard_table and guard_checks > 0,
        }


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

    def test_exports_the_functions_of_the_table_by_plain_name_and_ordinal(self):
        directory = self.pe.DIRECTORY_ENTRY_EXPORT
        self.assertEqual(self.pe.get_string_at_rva(directory.struct.Name), f"{self.library}.dll".encode())
        found = sorted((symbol.ordinal, symbol.name.decode()) for symbol in directory.symbols)
        self.assertEqual(found, sorted(EXPORTS))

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

    def test_has_no_delay_import_table(self):
        directory = self.pe.OPTIONAL_HEADER.DATA_DIRECTORY[
            pefile.DIRECTORY_ENTRY["IMAGE_DIRECTORY_ENTRY_DELAY_IMPORT"]]
        self.assertEqual((directory.VirtualAddress, directory.Size), (0, 0))
        self.assertFalse(getattr(self.pe, "DIRECTORY_ENTRY_DELAY_IMPORT", []))


class ShippedFiles(unittest.TestCase):
    """What the DLL and each program beside it share."""

    @classmethod
    def setUpClass(cls):
        cls.files = [ShippedFile(path, ARCHITECTURE) for path in [DLL_PATH, *PROGRAM_PATHS]]
        cls.library = LIBRARY % ARCHITECTURES[ARCHITECTURE]["tag"]

    def test_carries_the_mitigations_of_its_architecture(self):
        expected = MITIGATIONS[ARCHITECTURE]
        print(f"\n{'mitigation':20} {'expected':9} " + " ".join(f"{f.path.name:>24}" for f in self.files))
        measured = [file.mitigations() for file in self.files]
        for name, wanted in expected.items():
            reasons = REASONS[ARCHITECTURE]
            reason = f"  ({reasons[name]})" if name in reasons and not wanted else ""
            print(f"{name:20} {str(wanted):9} " + " ".join(f"{str(m[name]):>24}" for m in measured) + reason)
        for file, found in zip(self.files, measured):
            for name, wanted in expected.items():
                with self.subTest(file=file.path.name, mitigation=name):
                    self.assertEqual(found[name], wanted)

    def test_keeps_its_symbols_in_a_linked_debug_file(self):
        for file in self.files:
            with self.subTest(file=file.path.name):
                if ARCHITECTURE == "arm64":
                    # Stripped whole, without a debug link (cmake/ReleaseFile.cmake says why).
                    self.assertEqual((file.debug, file.pe.FILE_HEADER.NumberOfSymbols), (None, 0))
                    self.assertFalse([d for d in getattr(file.pe, "DIRECTORY_ENTRY_DEBUG", [])
                                      if d.struct.Type == 2], "a CodeView record naming a PDB")
                    continue
                self.assertTrue(file.debug, "no debug link")
                self.assertTrue(file.debug_matches, f"{file.debug.name} is missing or not the one linked")
                self.assertEqual(file.pe.FILE_HEADER.NumberOfSymbols, 0, "the shipped file keeps symbols")
                self.assertFalse([n for n in map(lambda s: section_name(file.pe, s), file.pe.sections)
                                  if n.startswith(".debug")], "the shipped file keeps debug sections")
                self.assertGreater(len(file.symbols), 100, "the debug file keeps no symbol table")

    def test_carries_the_project_version_as_resource_16_1_1033(self):
        # The DLL by the name it is shipped under (the broken copies of the check's own test
        # are named for their fault), each program by its own.
        names = [f"{self.library}.dll"] + [file.path.name for file in self.files[1:]]
        for file, name in zip(self.files, names):
            with self.subTest(file=name):
                self.check_version_resource(file.pe, name)

    def check_version_resource(self, pe, name):
        versions = [entry for entry in pe.DIRECTORY_ENTRY_RESOURCE.entries if entry.id == 16]
        self.assertEqual(len(versions), 1)
        ids = versions[0].directory.entries
        self.assertEqual([entry.id for entry in ids], [1])
        self.assertEqual([entry.id for entry in ids[0].directory.entries], [1033])

        major, minor, patch = (int(part) for part in VERSION.split("."))
        fixed = pe.VS_FIXEDFILEINFO[0]
        numbers = ((major << 16) | minor, patch << 16)
        self.assertEqual((fixed.FileVersionMS, fixed.FileVersionLS), numbers)
        self.assertEqual((fixed.ProductVersionMS, fixed.ProductVersionLS), numbers)
        self.assertEqual(fixed.FileType, 2 if name.endswith(".dll") else 1, "the file type")

        tables, translations = {}, []
        for info in pe.FileInfo[0]:
            if info.Key == b"StringFileInfo":
                tables.update((table.LangID, table.entries) for table in info.StringTable)
            elif info.Key == b"VarFileInfo":
                translations += [var.entry.get(b"Translation") for var in info.Var]
        # US English, Unicode strings.
        self.assertEqual(list(tables), [b"040904B0"])
        self.assertEqual(translations, ["0x0409 0x04b0"])
        strings = {key.decode(): value.decode() for key, value in tables[b"040904B0"].items()}
        # The internal name is the module's, the file name without its extension.
        wanted = {"FileVersion": VERSION, "ProductVersion": VERSION, "ProductName": self.library,
                  "InternalName": pathlib.Path(name).stem, "OriginalFilename": name}
        self.assertEqual({key: strings.get(key) for key in wanted}, wanted)
        self.assertTrue(strings.get("FileDescription"), "no FileDescription")
        self.assertRegex(strings.get("LegalCopyright", ""), r"^Copyright \(C\) 20\d\d ")

    def test_programs_import_only_windows_system_dlls(self):
        for file in self.files[1:]:
            with self.subTest(file=file.path.name):
                imported = {entry.dll.decode().lower() for entry in file.pe.DIRECTORY_ENTRY_IMPORT}
                self.assertLessEqual(imported, PROGRAM_DLLS)


if __name__ == "__main__":
    DLL_PATH = sys.argv.pop(1)
    ARCHITECTURE = sys.argv.pop(1)
    PROGRAM_PATHS, sys.argv[1:] = sys.argv[1:], []
    unittest.main(verbosity=2)
