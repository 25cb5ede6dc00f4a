#!/usr/bin/env python3
"""Shows what a new binding export must change, on a planted copy of the export table.

The copy is support/ExportTable.h as it stands with one row more at its end, a twelfth export
GetBindingTwelfth of a collector Twelfth that does not exist. Every source of the build that
reads the table (the dependency files of its objects say which) is compiled again against the
copy, and must fail where a new binding has to be written, with the message that says what is
missing, and nowhere else: a source that reads the table and fails too is one that does not
follow it (an index, a count or a size written by hand).

    check_new_binding.py BUILD_DIR WORK_DIR

BUILD_DIR is a built tree configured with CMAKE_EXPORT_COMPILE_COMMANDS. Prints one line per
source; exits 1 when any source fails where it should compile, compiles where it should fail,
or fails with other messages than the ones expected.
"""
import concurrent.futures
import json
import os
import pathlib
import re
import shlex
import subprocess
import sys

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[3]
TABLE = SOURCE_ROOT / "support" / "ExportTable.h"

# What a new binding must change, and where the build says so. Every source here that the tree
# builds must fail with each of its messages.
COLLECTOR = r"CollectTwelfth"
DECLARATION = r"::GetBindingTwelfth. has not been declared"
REPORT_CASE = r"enumeration value .Twelfth. not handled in switch"
POLICY_ENTRY = r"include/VekMatchPolicy\.h: one VekBinding for each binding row"
MUST_FAIL = {
    "boundary/Exports.cpp": [COLLECTOR, DECLARATION],
    "tools/report/ReportCollection.cpp": [REPORT_CASE],
    "report/Policy.cpp": [POLICY_ENTRY],
    "tests/native/report/PolicyTest.cpp": [POLICY_ENTRY],
    "tests/native/report/ReportCollectionTest.cpp": [COLLECTOR],
    "tests/wine/MatchPolicyWineTest.cpp": [POLICY_ENTRY],
}


def planted_table():
    """The table's text with a twelfth row, a binding of its own collector."""
    text = TABLE.read_text()
    rows = list(re.finditer(r"^    X\((\d+), (\w+), (Binding|Display), (\w+),.*$", text, re.M))
    template = next(row for row in rows if row.group(3) == "Binding")
    last = rows[-1]
    ordinal = int(last.group(1)) + 1
    row = re.sub(r"X\(\d+, \w+, Binding, \w+,", f"X({ordinal}, GetBindingTwelfth, Binding, Twelfth,",
                 template.group(0).rstrip(" \\"))
    text = text[:last.end()] + " \\\n" + row + text[last.end():]
    enum = re.search(r"enum class ExportCollector \{\n", text)
    return text[:enum.end()] + "    Twelfth,\n" + text[enum.end():]


def reads_the_table(entry):
    """Whether the object's dependency file (OBJECT.d) names support/ExportTable.h."""
    words = shlex.split(entry["command"])
    output = pathlib.Path(entry["directory"]) / words[words.index("-o") + 1]
    depfile = output.with_name(output.name + ".d")
    return depfile.is_file() and "support/ExportTable.h" in depfile.read_text()


def syntax_only(entry, planted):
    """The entry's compile command, against the planted table first, checking syntax only."""
    words = shlex.split(entry["command"])
    command, skip = [words[0], f"-I{planted}", "-fsyntax-only"], 0
    for word in words[1:]:
        if skip:
            skip -= 1
        elif word in ("-o", "-MF", "-MT", "-MQ"):
            skip = 1
        elif word not in ("-MD", "-MMD", "-c"):
            command.append(word)
    return command


def compile_against(entry, planted):
    result = subprocess.run(syntax_only(entry, planted), cwd=entry["directory"], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


def main(build_dir, work_dir):
    planted = pathlib.Path(work_dir)
    (planted / "support").mkdir(parents=True, exist_ok=True)
    (planted / "support" / "ExportTable.h").write_text(planted_table())
    entries = json.loads((pathlib.Path(build_dir) / "compile_commands.json").read_text())
    readers = {}
    for entry in entries:
        source = pathlib.Path(entry["file"]).resolve()
        if SOURCE_ROOT in source.parents and reads_the_table(entry):
            readers[source.relative_to(SOURCE_ROOT).as_posix()] = entry
    if not any(source in readers for source in MUST_FAIL):
        print(f"none of the sources that must fail is built in {build_dir}")
        return 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        results = dict(zip(readers, pool.map(lambda e: compile_against(e, planted), readers.values())))
    faults = 0
    for source, (status, output) in sorted(results.items()):
        expected = MUST_FAIL.get(source)
        if expected is None and status == 0:
            print(f"compiles:          {source}")
            continue
        missing = [message for message in (expected or []) if not re.search(message, output)]
        if expected is not None and status != 0 and not missing:
            said = ", ".join(message.replace("\\", "") for message in expected)
            print(f"fails as it must:  {source}: {said}")
            continue
        faults += 1
        if expected is None:
            print(f"FAILS, but must compile with a new row: {source}")
        elif status == 0:
            print(f"COMPILES, but must fail with a new row: {source}")
        else:
            print(f"FAILS without saying {', '.join(missing)}: {source}")
        print("".join(f"    {line}\n" for line in output.splitlines()[:20]), end="")
    print(f"{len(results)} sources read the table; {faults} not as they must")
    return 1 if faults else 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(*sys.argv[1:]))
