#!/usr/bin/env python3
"""Checks the signing of the release package with a throwaway certificate made here with
openssl (a CA and a code-signing certificate it issued; nothing is kept): every DLL and
program of a package signed with it passes osslsigncode verify against the CA, and fails
once one byte of it has changed; each less its signature is the built file again, apart
from the header checksum; the password reaches no command line and no output. Without a
certificate the files are as built and one line says so. Each kind of bad input stops the
package with one line and leaves none behind.
Usage: check_signing.py BUILD_DIR WORK_DIR
WORK_DIR is emptied first.
"""

import json
import os
import pathlib
import shutil
import subprocess
import sys
import unittest

SOURCE_ROOT = pathlib.Path(__file__).resolve().parents[2]
MAKE_PACKAGE = SOURCE_ROOT / "tools/release/make_package.py"
sys.path.insert(0, str(SOURCE_ROOT / "tools/release"))
import signing  # noqa: E402

BUILD = WORK = None
PASSWORD = "throwaway password 7Qx!"
CERTIFICATE = """[req]
distinguished_name = name
prompt = no
[name]
CN = {name}
[ca]
basicConstraints = critical,CA:TRUE
keyUsage = critical,keyCertSign
[signer]
basicConstraints = critical,CA:FALSE
keyUsage = critical,digitalSignature
extendedKeyUsage = {usage}
"""


def openssl(*arguments, cwd):
    subprocess.run(["openssl", *arguments], cwd=cwd, check=True, capture_output=True)


def make_certificates(folder):
    """ca.pem, and signer.p12 with its password in password.txt; other.p12, whose
    certificate is for servers, not code; wrong-password.txt."""
    folder.mkdir(parents=True)
    (folder / "password.txt").write_text(PASSWORD + "\n")
    (folder / "wrong-password.txt").write_text("not it\n")
    (folder / "ca.cnf").write_text(CERTIFICATE.format(name="Throwaway test CA", usage="codeSigning"))
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
            "-config", "ca.cnf", "-extensions", "ca", cwd=folder)
    for name, usage in (("signer", "codeSigning"), ("other", "serverAuth")):
        (folder / f"{name}.cnf").write_text(CERTIFICATE.format(name=f"Throwaway {name}", usage=usage))
        openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", f"{name}.key", "-out", f"{name}.csr",
                "-config", f"{name}.cnf", cwd=folder)
        openssl("x509", "-req", "-in", f"{name}.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
                "-days", "2", "-extfile", f"{name}.cnf", "-extensions", "signer", "-out", f"{name}.pem", cwd=folder)
        openssl("pkcs12", "-export", "-inkey", f"{name}.key", "-in", f"{name}.pem", "-certfile", "ca.pem",
                "-out", f"{name}.p12", "-passout", "file:password.txt", cwd=folder)


class Signing(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(WORK, ignore_errors=True)
        cls.keys = WORK / "keys"
        make_certificates(cls.keys)
        # osslsigncode through a shim that writes down its command lines.
        cls.arguments = WORK / "osslsigncode-arguments"
        shim = WORK / "bin" / "osslsigncode"
        shim.parent.mkdir()
        shim.write_text(f"#!/bin/sh\nprintf '%s\\n' \"$*\" >> '{cls.arguments}'\n"
                        f"exec '{shutil.which('osslsigncode')}' \"$@\"\n")
        shim.chmod(0o755)
        cls.built = {}
        for path in json.loads((BUILD / "release-files.json").read_text())["built"] + \
                json.loads((BUILD / "release-files.json").read_text())["programs"]:
            if path.endswith((".dll", ".exe")):
                cls.built[pathlib.Path(path).name] = pathlib.Path(path).read_bytes()
        cls.signed = cls.package("signed", VEK_SIGNING_PKCS12=cls.keys / "signer.p12",
                                 VEK_SIGNING_PASSWORD_FILE=cls.keys / "password.txt")

    @classmethod
    def package(cls, name, **environment):
        """Writes a package of the build into WORK/name with the signing variables given
        (and no others); its exit status, output lines and folder."""
        env = {k: v for k, v in os.environ.items() if not k.startswith("VEK_SIGNING_")}
        env.update({k: str(v) for k, v in environment.items()})
        env["PATH"] = f"{WORK / 'bin'}:{env['PATH']}"
        result = subprocess.run([sys.executable, MAKE_PACKAGE, WORK / name, BUILD], env=env,
                                capture_output=True, text=True)
        folders = [p for p in (WORK / name).glob("*") if p.is_dir()] if (WORK / name).is_dir() else []
        return result.returncode, result.stderr.splitlines(), result.stdout, folders

    def shipped(self, folder):
        return sorted(folder.glob("x86/*.dll")) + sorted(folder.glob("x86/*.exe"))

    def verify(self, path):
        return subprocess.run(["osslsigncode", "verify", "-in", path, "-CAfile", self.keys / "ca.pem"],
                              capture_output=True, text=True)

    def test_every_file_verifies_against_the_certificate_and_fails_with_one_byte_changed(self):
        status, lines, _, folders = self.signed
        self.assertEqual(status, 0, lines)
        self.assertEqual(len(folders), 1)
        files = self.shipped(folders[0])
        self.assertEqual(sorted(f.name for f in files), sorted(self.built))
        for path in files:
            with self.subTest(path.name):
                result = self.verify(path)
                self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
                self.assertIn("Signature verification: ok", result.stdout)
                changed = WORK / f"changed-{path.name}"
                data = bytearray(path.read_bytes())
                data[len(self.built[path.name]) // 2] ^= 0x01
                changed.write_bytes(data)
                result = self.verify(changed)
                self.assertNotEqual(result.returncode, 0, result.stdout)

    def test_signed_file_less_its_signature_is_the_built_file_apart_from_the_checksum(self):
        _, _, _, folders = self.signed
        for path in self.shipped(folders[0]):
            with self.subTest(path.name):
                removed = WORK / f"removed-{path.name}"
                removed.unlink(missing_ok=True)
                subprocess.run(["osslsigncode", "remove-signature", "-in", path, "-out", removed], check=True,
                               capture_output=True)
                built, signed = self.built[path.name], path.read_bytes()
                self.assertNotEqual(signed, built)
                self.assertTrue(signing.same_apart_from_checksum(built, removed.read_bytes()))

    def test_password_reaches_no_command_line_and_no_output(self):
        status, lines, output, _ = self.signed
        self.assertEqual(status, 0)
        self.assertTrue(self.arguments.read_text().strip(), "osslsigncode was not run through the shim")
        for text in (self.arguments.read_text(), "\n".join(lines), output):
            self.assertNotIn(PASSWORD, text)
            self.assertNotIn(PASSWORD.split()[-1], text)

    def test_without_a_certificate_the_files_are_as_built_and_one_line_says_so(self):
        status, lines, _, folders = self.package("unsigned")
        self.assertEqual(status, 0, lines)
        self.assertEqual(len(lines), 1, lines)
        self.assertRegex(lines[0], r"^unsigned: ")
        for path in self.shipped(folders[0]):
            with self.subTest(path.name):
                self.assertTrue(path.read_bytes() == self.built[path.name], "differs from the built file")

    def test_bad_input_stops_with_one_line_and_leaves_no_package(self):
        keys = self.keys
        cases = [
            ("missing certificate", dict(VEK_SIGNING_PKCS12=keys / "absent.p12",
                                         VEK_SIGNING_PASSWORD_FILE=keys / "password.txt"), "cannot read"),
            ("missing password file", dict(VEK_SIGNING_PKCS12=keys / "signer.p12",
                                           VEK_SIGNING_PASSWORD_FILE=keys / "absent.txt"), "cannot read"),
            ("unreadable certificate", dict(VEK_SIGNING_PKCS12=keys, VEK_SIGNING_PASSWORD_FILE=keys / "password.txt"),
             "cannot read"),
            ("password file alone", dict(VEK_SIGNING_PASSWORD_FILE=keys / "password.txt"), "is not"),
            ("wrong password", dict(VEK_SIGNING_PKCS12=keys / "signer.p12",
                                    VEK_SIGNING_PASSWORD_FILE=keys / "wrong-password.txt"), "does not open"),
            ("not a PKCS#12 file", dict(VEK_SIGNING_PKCS12=keys / "ca.pem",
                                        VEK_SIGNING_PASSWORD_FILE=keys / "password.txt"), "not a PKCS#12"),
            ("not for code signing", dict(VEK_SIGNING_PKCS12=keys / "other.p12",
                                          VEK_SIGNING_PASSWORD_FILE=keys / "password.txt"), "not for code signing"),
            ("time-stamp server away", dict(VEK_SIGNING_PKCS12=keys / "signer.p12",
                                            VEK_SIGNING_PASSWORD_FILE=keys / "password.txt",
                                            VEK_SIGNING_TIMESTAMP_URL="http://127.0.0.1:9/"), "time-stamp"),
        ]
        for name, environment, words in cases:
            with self.subTest(name):
                # A package of an earlier run is removed too: none is left to be taken for this one's.
                shutil.copytree(self.signed[3][0], WORK / "bad" / self.signed[3][0].name, dirs_exist_ok=True)
                status, lines, output, folders = self.package("bad", **environment)
                self.assertNotEqual(status, 0)
                self.assertEqual(len(lines), 1, lines)
                self.assertIn(words, lines[0])
                self.assertEqual((folders, list((WORK / "bad").glob("*.zip"))), ([], []))
                self.assertNotIn(PASSWORD, lines[0] + output)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    BUILD, WORK = (pathlib.Path(a).resolve() for a in sys.argv[1:])
    del sys.argv[1:]
    unittest.main(verbosity=2)
