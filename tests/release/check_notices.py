#!/usr/bin/env python3
"""Checks that the notices follow what a link took, on small programs linked here by the
32-bit mingw-w64 toolchain with a map, as the shipped files are: a program that also calls
into GCC's libssp gets libssp in its notices with its licence, the same program without it
does not, and one linked against an archive of no known package stops the notices with a
line naming the archive. And a build tool found through a link to a program inside a
virtual environment of one PyPI package is named as that package, with its version.
Usage: check_notices.py WORK_DIR
WORK_DIR is emptied first.
"""

import pathlib
import shutil
import subprocess
import sys
import unittest

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(SOURCE_ROOT / "tools/release"))
import third_party  # noqa: E402

WORK = None
COMPILER = "i686-w64-mingw32-gcc-posix"
PROGRAM = """#include <string.h>
void stranger(void);
int main(int argc, char** argv) {
    char copy[16];
    (void)argv;
#ifdef WITH_SSP
    __builtin___strcpy_chk(copy, "text", __builtin_object_size(copy, 0));
#else
    strcpy(copy, "text");
#endif
#ifdef WITH_STRANGER
    stranger();
#endif
    return copy[0] + argc;
}
"""


def link(name, *options):
    """Compiles and links the program as NAME.exe with a map beside it, and the debug file
    the notices read for header-only libraries (none here). The program's own object is
    named relative to the folder, as the build's are."""
    program = WORK / f"{name}.exe"
    subprocess.run([COMPILER, "-O1", *options, "-c", "program.c", "-o", f"{name}.o"], cwd=WORK, check=True,
                   capture_output=True)
    subprocess.run([COMPILER, "-static", f"{name}.o", "-o", program, f"-Wl,-Map={program}.map", *options],
                   cwd=WORK, check=True, capture_output=True)
    pathlib.Path(f"{program}.debug").write_bytes(b"")
    return program


class Notices(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        WORK.mkdir(parents=True)
        (WORK / "program.c").write_text(PROGRAM)

    def notices(self, program):
        return third_party.notices(third_party.components({f"x86/{program.name}": program}))

    def test_a_library_the_link_takes_appears_and_one_it_does_not_take_does_not(self):
        plain = self.notices(link("plain"))
        planted = self.notices(link("planted", "-DWITH_SSP", "-fstack-protector-all", "-lssp"))
        for text in (plain, planted):
            self.assertIn("\nlibgcc ", text)
            self.assertIn("\nmingw-w64-crt ", text)
        self.assertNotRegex(plain, r"\nlibssp ")
        self.assertRegex(planted, r"\nlibssp \S+ \(Debian package gcc-mingw-w64-i686-posix\)\n"
                                  r"  licence: GPL-3.0-or-later WITH GCC-exception-3.1\n"
                                  r"  linked into: x86/planted.exe\n  from: libssp[^\n]*\.a")
        self.assertIn("GCC RUNTIME LIBRARY EXCEPTION", planted)

    def test_an_archive_of_no_known_package_stops_the_notices(self):
        subprocess.run([COMPILER, "-c", "-x", "c", "-", "-o", WORK / "stranger.o"], input=b"void stranger(void) {}\n",
                       check=True, capture_output=True)
        archive = WORK / "libstranger.a"
        subprocess.run(["i686-w64-mingw32-ar", "rcs", archive, WORK / "stranger.o"], check=True)
        program = link("stranger", "-DWITH_STRANGER", f"-L{WORK}", "-lstranger")
        with self.assertRaises(SystemExit) as stopped:
            self.notices(program)
        self.assertIn(f"x86/stranger.exe links {archive} (from no Debian package)", str(stopped.exception))

    def test_a_tool_linked_from_outside_its_environment_is_named_by_its_package(self):
        environment = WORK / "tool-environment"
        (environment / "lib/python3.11/site-packages/made_up-1.2.3.dist-info").mkdir(parents=True)
        (environment / "pyvenv.cfg").write_text("home = /usr/bin\n")
        (environment / "bin").mkdir()
        (environment / "bin/made-up-cc").write_text("#!/bin/sh\n")
        (WORK / "tool-links").mkdir()
        link = WORK / "tool-links/made-up-cc"
        link.symlink_to(environment / "bin/made-up-cc")
        [tool] = third_party.tool_components([str(link)])
        self.assertEqual((tool["name"], tool["version"], tool["purl"]), ("made_up", "1.2.3", "pkg:pypi/made_up@1.2.3"))


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    WORK = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
