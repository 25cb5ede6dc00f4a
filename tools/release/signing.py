"""Authenticode signing of the package's DLLs and programs with osslsigncode (SHA-256).

The certificate is named by the environment, never by a command line:
  VEK_SIGNING_PKCS12         a PKCS#12 file holding the code-signing certificate and its key
  VEK_SIGNING_PASSWORD_FILE  a file holding that file's password (its first line)
  VEK_SIGNING_TIMESTAMP_URL  optional: an RFC 3161 time-stamp server
The password reaches openssl and osslsigncode as the name of its file (-passin file:,
-readpass) and is never printed. Every problem ends the program with one line.
"""

import os
import pathlib
import subprocess
import tempfile

from align_pe_file import checksum_offset

PKCS12, PASSWORD, TIMESTAMP = "VEK_SIGNING_PKCS12", "VEK_SIGNING_PASSWORD_FILE", "VEK_SIGNING_TIMESTAMP_URL"


class SigningError(Exception):
    """A problem with the certificate or a signature, said in one line."""


def run(command, **options):
    options.setdefault("stdin", None if "input" in options else subprocess.DEVNULL)
    return subprocess.run(command, capture_output=True, text=True, **options)


def last_line(result):
    lines = [line for line in (result.stdout + result.stderr).splitlines() if line.strip()]
    return lines[-1].strip() if lines else f"exit status {result.returncode}"


class Signer:
    def __init__(self, pkcs12, password_file, timestamp_url):
        self.pkcs12, self.password_file, self.timestamp_url = pkcs12, password_file, timestamp_url

    @classmethod
    def from_environment(cls):
        """A Signer for the certificate the environment names, checked; None when none is
        named."""
        pkcs12, password = os.environ.get(PKCS12, ""), os.environ.get(PASSWORD, "")
        if not pkcs12 and not password:
            return None
        if not pkcs12 or not password:
            given, missing = (PKCS12, PASSWORD) if pkcs12 else (PASSWORD, PKCS12)
            raise SigningError(f"{given} is set but {missing} is not: both name the certificate")
        for variable, path in ((PKCS12, pkcs12), (PASSWORD, password)):
            try:
                pathlib.Path(path).read_bytes()
            except OSError as error:
                raise SigningError(f"cannot read {path} ({variable}): {error.strerror}") from None
        signer = cls(pkcs12, password, os.environ.get(TIMESTAMP, ""))
        signer.check_certificate()
        return signer

    def check_certificate(self):
        opened = run(["openssl", "pkcs12", "-in", self.pkcs12, "-passin", f"file:{self.password_file}",
                      "-nokeys", "-clcerts"])
        if opened.returncode != 0:
            if "mac verify" in (opened.stdout + opened.stderr).lower():
                raise SigningError(f"the password in {self.password_file} does not open {self.pkcs12}")
            raise SigningError(f"{self.pkcs12} is not a PKCS#12 file that holds a certificate")
        if "BEGIN CERTIFICATE" not in opened.stdout:
            raise SigningError(f"{self.pkcs12} holds no certificate of its own key")
        usage = run(["openssl", "x509", "-noout", "-ext", "extendedKeyUsage"], input=opened.stdout)
        if "Code Signing" not in usage.stdout:
            raise SigningError(f"the certificate in {self.pkcs12} is not for code signing")
        if run(["openssl", "x509", "-noout", "-checkend", "0"], input=opened.stdout).returncode != 0:
            raise SigningError(f"the certificate in {self.pkcs12} has expired")

    def describe(self):
        stamped = f", time-stamped by {self.timestamp_url}" if self.timestamp_url else ", without a time stamp"
        return f"with {self.pkcs12}{stamped}"

    def sign(self, name, data, description):
        """The signed bytes of one file; the signature removed again must give the same bytes
        apart from the checksum, or the signature covers something it should not."""
        with tempfile.TemporaryDirectory(prefix="vek-signing-") as scratch:
            unsigned, signed, removed = (pathlib.Path(scratch) / f for f in ("unsigned", "signed", "removed"))
            unsigned.write_bytes(data)
            command = ["osslsigncode", "sign", "-pkcs12", self.pkcs12, "-readpass", self.password_file,
                       "-h", "sha256", "-n", description, "-in", unsigned, "-out", signed]
            if self.timestamp_url:
                command[-4:-4] = ["-ts", self.timestamp_url]
            result = run(command)
            if result.returncode != 0 or not signed.is_file():
                why = last_line(result)
                if self.timestamp_url and "timestamp" in (result.stdout + result.stderr).lower():
                    raise SigningError(f"could not time-stamp {name} at {self.timestamp_url}: {why}")
                raise SigningError(f"osslsigncode could not sign {name}: {why}")
            result = run(["osslsigncode", "remove-signature", "-in", signed, "-out", removed])
            if result.returncode != 0:
                raise SigningError(f"osslsigncode could not remove the signature of {name} again: {last_line(result)}")
            if not same_apart_from_checksum(data, removed.read_bytes()):
                raise SigningError(f"{name} without its signature is not the unsigned file")
            return signed.read_bytes()


def same_apart_from_checksum(first, second):
    if len(first) != len(second):
        return False
    try:
        at = checksum_offset(first)
    except ValueError:
        return False
    return first[:at] == second[:at] and first[at + 4:] == second[at + 4:]
