#!/usr/bin/env python3
"""Checks a release package as a host team receives it: the zip unpacks, SHA256SUMS lists
every other file with its right sum, the unpacked copy beside the zip holds the same files,
every architecture's folder holds its set (x86 always), and the two C hosts link against
each set's unpacked files and run under Wine, as does the report program beside each set's
unpacked DLL. The consumer projects, as host teams write them (find_package and pkg-config),
build against the unpacked package and print the digests VekHost prints, and their
application-scoped digests are Python's HMAC of those; a configure for an architecture the
package lacks stops with one line. Nothing runs ARM64 Windows programs here: the ARM64 hosts
are linked and their machine checked, not run.
Usage: check_package.py ZIP UNPACKED_DIR WORK_DIR
WORK_DIR is emptied and receives the unpacked zip and the hosts' build.
"""

import hashlib
import hmac
import os
import pathlib
import re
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
# The consumer projects (tests/release/consumers): the CMake one by mingw and by clang-cl with
# lld-link (MSVC-style), the pkg-config one by mingw; each architecture's mingw compiler (for
# ARM64 Zig's clang, as the ARM64 build has it) and how it links its runtime.
CONSUMERS = SOURCE_ROOT / "tests/release/consumers"
ZIG_ENV = pathlib.Path(os.environ.get("VEK_ZIG_ENV", SOURCE_ROOT / "build/zig"))
MINGW = {"x86": ("i686-w64-mingw32-gcc", "-static-libgcc"), "x64": ("x86_64-w64-mingw32-gcc", "-static-libgcc"),
         "arm64": (str(ZIG_ENV / "bin/aarch64-windows-gnu-cc"), "")}
DLLTOOL_MACHINES = {"x86": "i386", "x64": "i386:x86-64", "arm64": "arm64"}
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
        """The architectures' folders, in ARCHITECTURES' order (an unknown one last)."""
        folders = {name.split("/")[0] for name in self.files if "/" in name} - {"cmake"}
        return sorted(folders, key=lambda folder: list(ARCHITECTURES).index(folder) if folder in ARCHITECTURES else 9)

    def test_holds_a_set_per_architecture_and_the_host_text(self):
        self.assertIn("x86", self.sets())
        for architecture in self.sets():
            self.assertIn(architecture, ARCHITECTURES)
            library = ARCHITECTURES[architecture][0]
            expected = [f"{library}.dll", f"{library}.def", f"{library}.lib", f"lib{library}.dll.a",
                        "VekNativeSupportX32.h", "VekMatchPolicy.h", "VekMatchPolicy.c", "VekApplicationDigest.h",
                        "VekApplicationDigest.c", "VekNativeSupport.pc", "VekReport.exe", "VekHost.exe"]
            found = [name.split("/", 1)[1] for name in self.files if name.startswith(f"{architecture}/")]
            self.assertEqual(sorted(found), sorted(expected), architecture)
        self.assertEqual(sorted(name for name in self.files if name.startswith("cmake/")),
                         ["cmake/VekNativeSupportConfig.cmake", "cmake/VekNativeSupportConfigVersion.cmake"])
        text = self.files["README.txt"].decode()
        for words in ["#pragma comment(lib, \"VekNativeSupportX32.lib\")",
                      "libVekNativeSupportX32.dll.a", "GetProcAddress", "CoInitializeEx",
                      "find_package(VekNativeSupport", "PKG_CONFIG_PATH", "VekApplicationDigest(key"]:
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

    def consumer_builds(self, architecture):
        """Builds each consumer project for the architecture against the unpacked package;
        (label, program) each."""
        built = []
        toolchain = ARCHITECTURES[architecture][1]
        build = WORK / "consumers" / f"cmake-mingw-{architecture}"
        self.run_checked(["cmake", "-S", CONSUMERS / "cmake", "-B", build,
                          f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_ROOT / toolchain}", f"-DCMAKE_PREFIX_PATH={self.root}"])
        self.run_checked(["cmake", "--build", build])
        built.append(("cmake, mingw", build / "cmake_consumer.exe"))
        out = WORK / "consumers" / f"pkgconfig-mingw-{architecture}"
        out.mkdir(parents=True)
        compiler, runtime = MINGW[architecture]
        self.run_checked(["make", "-s", "-C", CONSUMERS / "pkgconfig", f"CC={compiler}", f"RUNTIME={runtime}",
                          f"PKG_CONFIG_PATH={self.root / architecture}", f"OUT={out}"])
        built.append(("pkg-config, mingw", out / "pkgconfig_consumer.exe"))
        build = WORK / "consumers" / f"cmake-msvc-{architecture}"
        self.run_checked(["cmake", "-S", CONSUMERS / "cmake", "-B", build, *self.msvc_configure(architecture),
                          f"-DCMAKE_PREFIX_PATH={self.root}"])
        self.run_checked(["cmake", "--build", build])
        built.append(("cmake, clang-cl and lld-link", build / "cmake_consumer.exe"))
        return built

    def msvc_configure(self, architecture):
        """The options of an MSVC-style configure: clang-cl by that name (clang takes its mode
        from it) and import libraries of the system functions the consumer calls."""
        tools = WORK / "consumers" / "tools"
        clang_cl = tools / "clang-cl"
        if not clang_cl.exists():
            tools.mkdir(parents=True)
            clang_cl.symlink_to(shutil.which("clang"))
        libraries = WORK / "consumers" / f"system-libraries-{architecture}"
        if not libraries.exists():
            libraries.mkdir(parents=True)
            for name in ("kernel32", "ole32"):
                text = (SOURCE_ROOT / f"tests/wine/msvc/{name}.def").read_text()
                if architecture != "x86":  # only x86 decorates stdcall names
                    text = re.sub(r"@\d+", "", text)
                (libraries / f"{name}.def").write_text(text)
                self.run_checked(["llvm-dlltool", "-m", DLLTOOL_MACHINES[architecture], "-k",
                                  "-d", libraries / f"{name}.def", "-l", libraries / f"{name}.lib"])
        return [f"-DCMAKE_TOOLCHAIN_FILE={CONSUMERS / 'clang-cl.cmake'}", f"-DVEK_CONSUMER_ARCHITECTURE={architecture}",
                f"-DVEK_SYSTEM_LIBRARIES={libraries}", f"-DVEK_CLANG_CL={clang_cl}"]

    def run_checked(self, command, **options):
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **options)
        if result.returncode != 0:
            self.fail(f"{' '.join(map(str, command))} failed:\n{result.stdout}")
        return result.stdout

    def test_consumer_projects_build_against_the_unpacked_package_and_give_vekhosts_digests(self):
        for architecture in self.sets():
            library = ARCHITECTURES[architecture][0]
            with self.subTest(architecture):
                builds = self.consumer_builds(architecture)
                if not ARCHITECTURES[architecture][2]:
                    for label, program in builds:
                        self.run_checked([sys.executable, SOURCE_ROOT / "tests/file/check_links.py",
                                          architecture, f"{library}.dll", program])
                        print(f"{architecture} {label}: built and linked, not run (no ARM64 Windows here)")
                    continue
                folder = self.root / architecture
                expected = {}
                for line in self.run_checked(["wine", folder / "VekHost.exe"], cwd=folder).splitlines():
                    fields = line.split()
                    if len(fields) >= 3 and fields[1].startswith("GetBinding"):
                        expected[fields[1]] = "untouched" if "untouched" in line else fields[2]
                self.assertEqual(len(expected), 8, "VekHost printed no line for each binding")
                for label, program in builds:
                    with self.subTest(label):
                        self.check_consumer_output(self.run_checked(["wine", program], cwd=program.parent), expected)
                        print(f"{architecture} {label}: VekHost's digests, Python's HMAC of them")

    def check_consumer_output(self, output, expected):
        lines = output.replace("\r", "").splitlines()
        key = bytes.fromhex(lines[0].removeprefix("key "))
        self.assertTrue(lines[0].startswith("key ") and key, output)
        digests = dict(line.split() for line in lines[1:9])
        self.assertEqual(digests, expected, output)
        derived = {line.split()[1]: line.split()[2] for line in lines if line.startswith("application ")}
        written = {name: value for name, value in expected.items() if value != "untouched"}
        self.assertEqual(sorted(derived), sorted(written), output)
        for name, value in written.items():
            self.assertEqual(derived[name], hmac.new(key, bytes.fromhex(value), hashlib.sha256).hexdigest(), name)
        self.assertEqual(lines[-1], "match accepted", output)

    def test_a_configure_for_an_architecture_the_package_lacks_stops_with_one_line(self):
        # A package of every architecture is checked on a copy without the ARM64 folder: the
        # build that would otherwise take the x64 files, which share its pointer size.
        has = self.sets()
        root = self.root
        if "arm64" in has:
            root = WORK / "consumers" / "without-arm64"
            shutil.copytree(self.root, root, ignore=lambda folder, names: ["arm64"] if folder == str(self.root) else [])
            has.remove("arm64")
        version = ZIP.stem.rsplit("-", 1)[1]
        for architecture in [a for a in ARCHITECTURES if a not in has]:
            with self.subTest(architecture):
                # ARM64 by the MSVC-style toolchain, which needs no Zig.
                if architecture == "arm64":
                    configure = self.msvc_configure(architecture)
                else:
                    configure = [f"-DCMAKE_TOOLCHAIN_FILE={SOURCE_ROOT / ARCHITECTURES[architecture][1]}"]
                result = subprocess.run(["cmake", "-S", CONSUMERS / "cmake", "-B", WORK / "consumers" / f"lacking-{architecture}",
                                         *configure, f"-DCMAKE_PREFIX_PATH={root}"],
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                # The message of CMake's error, between its place and the call stack.
                message = re.search(r"VekNativeSupportConfig\.cmake:\d+ \(message\):\n(.*?)\nCall Stack",
                                    result.stdout, re.S)
                self.assertIsNotNone(message, result.stdout)
                self.assertEqual(message.group(1).strip(),
                                 f"VekNativeSupport {version} has no {architecture} files; it has {', '.join(has)}")
                print(f"{architecture}: {message.group(1).strip()}")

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
