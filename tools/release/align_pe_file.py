#!/usr/bin/env python3
"""Pads a PE file with zero bytes to a multiple of 8 and sets its header checksum again.

    align_pe_file.py FILE

An Authenticode signer pads the file to 8 bytes before it appends the signature, and
removing the signature leaves that padding: a file already aligned is signed without it, so
the signed file less its signature is the unsigned file again, apart from the checksum that
the signer sets. The build's last rewrite (objcopy's, which appends the section names'
string table) leaves the length unaligned."""
import struct
import sys


def checksum_offset(data):
    """Where the file keeps its header checksum (the signing reads it from here too); a
    ValueError for a file that is not a PE file."""
    if len(data) < 0x40:
        raise ValueError("not a PE file")
    (header,) = struct.unpack_from("<I", data, 0x3C)
    if data[header:header + 4] != b"PE\0\0":
        raise ValueError("not a PE file")
    # The optional header follows the signature and the 20-byte file header; the checksum is
    # its 64th byte in both the 32-bit and the 64-bit layout.
    return header + 4 + 20 + 64


def pe_checksum(data, offset):
    """Windows' image checksum: the 16-bit words of the file with carries folded in, the
    checksum field counted as zero, plus the file's length."""
    padded = data[:offset] + b"\0\0\0\0" + data[offset + 4:] + b"\0" * (len(data) % 2)
    total = sum(struct.unpack(f"<{len(padded) // 2}H", padded))
    while total > 0xFFFF:
        total = (total & 0xFFFF) + (total >> 16)
    return total + len(data)


def main(path):
    with open(path, "rb") as file:
        data = bytearray(file.read())
    data += b"\0" * (-len(data) % 8)
    try:
        offset = checksum_offset(data)
    except ValueError as error:
        sys.exit(f"{path}: {error}")
    struct.pack_into("<I", data, offset, pe_checksum(bytes(data), offset))
    with open(path, "wb") as file:
        file.write(data)


if __name__ == "__main__":
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    main(sys.argv[1])
