#!/usr/bin/env python3
"""Checks the bill of materials of an unpacked release package: sbom.cdx.json passes the
CycloneDX library's strict JSON schema validation (a copy with one field made invalid does
not), it lists every other file of the package with its right SHA-256 and nothing else,
every DLL and program depends on linked components, each with a version, an SPDX licence
and a paragraph of its own in THIRD-PARTY-NOTICES.txt, and it names the build's tools with
their versions. Run it with the Python of VEK_PYTHON_ENV, which has cyclonedx-python-lib.
Usage: check_sbom.py UNPACKED_DIR
"""

import copy
import hashlib
import json
import pathlib
import sys
import unittest

from cyclonedx.schema import SchemaVersion
from cyclonedx.validation.json import JsonStrictValidator

PACKAGE = None
UNLISTED = {"sbom.cdx.json", "SHA256SUMS"}


class BillOfMaterials(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.text = (PACKAGE / "sbom.cdx.json").read_text()
        cls.document = json.loads(cls.text)
        cls.files = {p.relative_to(PACKAGE).as_posix(): p.read_bytes() for p in PACKAGE.rglob("*") if p.is_file()}
        cls.components = {c["bom-ref"]: c for c in cls.document["components"]}

    def validate(self, text):
        return JsonStrictValidator(SchemaVersion.from_version(self.document["specVersion"])).validate_str(text)

    def test_passes_the_cyclonedx_schema_which_refuses_a_broken_copy(self):
        self.assertIsNone(self.validate(self.text))
        broken = copy.deepcopy(self.document)
        broken["components"][0]["hashes"][0]["alg"] = "SHA-257"
        self.assertIsNotNone(self.validate(json.dumps(broken)))

    def test_lists_every_other_file_with_its_sha256(self):
        listed = {c["name"]: c["hashes"] for c in self.components.values() if c["type"] == "file"}
        self.assertEqual(sorted(listed), sorted(set(self.files) - UNLISTED))
        for name, hashes in listed.items():
            with self.subTest(name):
                self.assertEqual(hashes, [{"alg": "SHA-256", "content": hashlib.sha256(self.files[name]).hexdigest()}])

    def test_every_dll_and_program_depends_on_components_named_in_the_notices(self):
        notices = self.files["THIRD-PARTY-NOTICES.txt"].decode()
        depends = {d["ref"]: d["dependsOn"] for d in self.document["dependencies"]}
        for name in self.files:
            if name.endswith((".dll", ".exe")):
                with self.subTest(name):
                    self.assertTrue(depends.get(f"file:{name}"), "no linked components")
                    for ref in depends[f"file:{name}"]:
                        component = self.components[ref]
                        self.assertTrue(component["version"])
                        self.assertTrue(component["licenses"][0]["expression"])
                        self.assertIn(f"{component['name']} {component['version']} (", notices)

    def test_names_the_build_tools_with_their_versions(self):
        tools = self.document["metadata"]["tools"]["components"]
        self.assertTrue(tools)
        for tool in tools:
            with self.subTest(tool["name"]):
                self.assertTrue(tool["version"])
                self.assertRegex(tool["purl"], r"^pkg:(deb/debian|pypi)/")


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    PACKAGE = pathlib.Path(sys.argv.pop(1)).resolve()
    unittest.main(verbosity=2)
