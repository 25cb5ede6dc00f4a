#!/usr/bin/env python3
"""Checks a release package as a host team receives it: the zip unpacks, SHA256SUMS lists
every other file with its right sum, the unpacked copy beside the zip holds the same files,
every architecture's folder holds its set (x86 always), and the two C hosts link against
each set's unpacked files and run under Wine, as does the report program beside each set's
unpacked DLL. Nothing runs ARM64 Windows programs here: the ARM64 hosts are linked, not run.
Usage: check_package.py ZIP UNPACKED_DIR WORK_DIR
WORK_DIR is emptied and receives the unpacked zip and the hosts' build.
"""

import hashlib
import pathlib
import shutil
import subprocess
import sys
import unittest
import zipfile

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
# Each architecture's library name, the toolchain that builds hosts for it and whether its
# programs run here.
ARCHITECTURES = {"x86": ("VekNativeSupportX32", "cmake/mingw-i686.cmake", True),
                 "x64": ("VekNativeSupportX64", "cmake/mingw-x86_64.cmake", True),
                 "arm64": ("VekNativeSupportA64", "cmake/zig-aarch64-windows.cmake", False)}
ZIP = UNPACKED = WORK = None


def tree(root):
    return {p.relative_to(root).as_posix(): p.read_bytes()
            for p in sorted(root.rglob("*")) if p.is_file()}


class Package(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        with zipfile.ZipFile(ZIP) as package:
            names = package.namelist()
            package.extractall(WORK / "unzipped")
        top = {name.split("/")[0] for name in names}
        if top != {ZIP.stem}:
            raise AssertionError(f"the zip's entries lie under {sorted(top)}, not {ZIP.stem}/")
        cls.root = WORK / "unzipped" / ZIP.stem
        cls.files = tree(cls.root)

    def test_sums_cover_every_other_file_and_match(self):
        listed = {}
        for line in self.files["SHA256SUMS"].decode().splitlines():
            digest, name = line.split("  ", 1)
            listed[name] = digest
        self.assertEqual(sorted(listed), sorted(set(self.files) - {"SHA256SUMS"}))
        for name, digest in listed.items():
            with self.subTest(name):
                self.assertEqual(hashlib.sha256(self.files[name]).hexdigest(), digest)

    def sets(self):
        return sorted({name.split("/")[0] for name in self.files if "/" in name})

    def test_holds_a_set_per_architecture_and_the_host_text(self):
        self.assertIn("x86", self.sets())
        for architecture in self.sets():
            self.assertIn(architecture, ARCHITECTURES)
            library = ARCHITECTURES[architecture][0]
            expected = [f"{library}.dll", f"{library}.def", f"{library}.lib", f"lib{library}.dll.a",
                        "VekNativeSupportX32.h", "VekMatchPolicy.h", "VekMatchPolicy.c", "VekReport.exe",
                        "VekHost.exe"]
            found = [name.split("/", 1)[1] for name in self.files if name.startswith(f"{architecture}/")]
            self.assertEqual(sorted(found), sorted(expected), architecture)
        text = self.files["README.txt"].decode()
        for words in ["#pragma comment(lib, \"VekNativeSupportX32.lib\")",
                      "libVekNativeSupportX32.dll.a", "GetProcAddress", "CoInitializeEx"]:
            self.assertIn(words, text)

    def test_unpacked_copy_beside_the_zip_is_the_same(self):
        copy = tree(UNPACKED)
        self.assertEqual(sorted(copy), sorted(self.files))
        for name, data in copy.items():
            with self.subTest(name):
                self.assertTrue(data == self.files[name], "differs from the zip's")

    def test_c_hosts_link_against_the_unpacked_files_and_run(self):
        run = dict(check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        for architecture in self.sets():
            build = WORK / f"hosts-{architecture}"
            _, toolchain, runs = ARCHITECTURES[architecture]
            commands = [["cmake", "-S", SOURCE_ROOT / "tests/release/hosts", "-B", build,
                         f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_ROOT / toolchain}",
                         f"-DVEK_PACKAGE_SET={self.root / architecture}"],
                        ["cmake", "--build", build]]
            if runs:
                commands.append(["ctest", "--test-dir", build, "--output-on-failure"])
            with self.subTest(architecture):
                for command in commands:
                    try:
                        result = subprocess.run(command, **run)
                    except subprocess.CalledProcessError as error:
                        self.fail(f"{' '.join(map(str, command))} failed:\n{error.stdout}")
                print(result.stdout, end="")
                if not runs:
                    # A linker takes import libraries of another machine: check what it made.
                    folder = self.root / architecture
                    library = ARCHITECTURES[architecture][0]
                    linked = [folder / name for name in (f"{library}.lib", f"lib{library}.dll.a",
                                                         "c_host.exe", "msvc_host.exe")]
                    result = subprocess.run([sys.executable, SOURCE_ROOT / "tests/file/check_links.py",
                                             architecture, f"{library}.dll", *map(str, linked)],
                                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                    self.assertEqual(result.returncode, 0, result.stdout)

    def test_report_program_runs_beside_the_unpacked_dll(self):
        for architecture in self.sets():
            if not ARCHITECTURES[architecture][2]:
                continue
            with self.subTest(architecture):
                folder = self.root / architecture
                result = subprocess.run(["wine", folder / "VekReport.exe"], cwd=folder, stdout=subprocess.PIPE,
                                        stderr=subprocess.STDOUT, text=True)
                self.assertEqual(result.returncode, 0, result.stdout)
                self.assertIn("GetDisplayUserName", result.stdout)
                self.assertNotIn("MISMATCH", result.stdout)


if __name__ == "__main__":
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    ZIP, UNPACKED, WORK = (pathlib.Path(a).resolve() for a in sys.argv[1:])
    del sys.argv[1:]
    unittest.main(verbosity=2)
