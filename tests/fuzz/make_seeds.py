#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into corpus/<target>/: a few well-formed
answers and a few damaged ones each. Inputs stop where the rest would be zero; the targets
read zero beyond an input's end."""
import os
import struct

HERE = os.path.dirname(os.path.abspath(__file__))


def le32(value):
    return struct.pack("<I", value & 0xFFFFFFFF)


def identify(serial):
    """512 IDENTIFY bytes whose serial field (words 10 to 19) reads serial, high byte first."""
    data = bytearray(512)
    field = serial.ljust(20).encode()
    for i in range(10):
        data[20 + 2 * i] = field[2 * i + 1]
        data[20 + 2 * i + 1] = field[2 * i]
    return bytes(data)


def descriptor(offset, text):
    reply = bytearray(max(offset, 0) + len(text) + 1) if 0 < offset < 10000 else bytearray(40)
    if 0 < offset < 10000:
        reply[offset:offset + len(text)] = text
    return le32(offset) + bytes(reply)


# The record layouts: selector word, link width, address and type offsets, record size.
LAYOUT32 = (0, 4, 404, 416, 648)
LAYOUT64 = (1, 8, 408, 420, 704)


def adapters(base, records, layout=LAYOUT32):
    """records: (record index, type, address, next record index or None); links count from
    base, cut to the layout's width."""
    selector, width, address_at, type_at, size = layout
    mask = (1 << (8 * width)) - 1
    buffer = bytearray((max(r[0] for r in records) + 1) * size)
    for index, kind, address, link in records:
        offset = index * size
        target = 0 if link is None else (base + link * size) & mask
        buffer[offset:offset + width] = target.to_bytes(width, "little")
        buffer[offset + address_at:offset + address_at + 8] = address.ljust(8, b"\0")
        buffer[offset + type_at:offset + type_at + 4] = le32(kind)
    return le32(selector) + struct.pack("<Q", base) + bytes(buffer)


def wide(text):
    return struct.pack("<H", len(text)) + text.encode("utf-16-le")


def registers(text):
    return text.encode().ljust(16, b"\0")


SEEDS = {
    "fuzz_descriptor_text": {
        "plain": descriptor(40, b"SN0001XY"),
        "hexadecimal": descriptor(40, b"3130303053595858"),
        "odd-length": descriptor(40, b"ABCDEFGHI"),
        "white-space": descriptor(40, b"   WD-1234   "),
        "negative-offset": descriptor(-8, b""),
        "offset-at-the-end": le32(9999),
        # 999 characters, the most the candidate holds, in both forms.
        "longest-plain": descriptor(40, b"P" * 999),
        "longest-hexadecimal": descriptor(40, b"41" * 999),
    },
    "fuzz_identify": {
        "twelve-characters": identify("ABCDEFGHIJKL") + b"CANDIDATE-OF-ANY-LENGTH\0",
        "spaces-only": identify(""),
        "full-field": identify("0123456789ABCDEFGHIJ"),
        # One byte short of the buffer's last byte, without a terminator: refused.
        "long-candidate": identify("LONG") + b"A" * 1030,
    },
    "fuzz_legacy_report": {
        "slot-1": bytes([0, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0]) + bytes(512) + identify("LEGACY1"),
        "all-slots": bytes([1] * 12) + b"".join(identify("SLOT%d" % i) for i in range(8)),
        "drive-without-controller": bytes([0, 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0]) + identify("NONE"),
    },
    "fuzz_wmi_text": {
        "one-board": bytes([0, 0xFF, 0xFF]) + bytes([2, 5, 4]) + wide("Board") + bytes([10, 4]) + wide("SN-1"),
        "bios-double-byte": bytes([3, 0xFF, 0xFF]) + bytes([1, 7, 4]) + wide("caf\u00e9 \u65e5\u672c"),
        "null-and-number": bytes([0, 0xFF, 0xFF]) + bytes([3, 5, 1, 6, 2, 10, 3]),
        "stops-after-one": bytes([0, 1, 0xFF]) + bytes([1, 5, 4]) + wide("A") + bytes([1, 5, 4]) + wide("B"),
        "nul-inside": bytes([0, 0xFF, 0xFF]) + bytes([1, 5, 4]) + wide("ab\0cd"),
        "query-fails": bytes([4 << 2, 0xFF, 0xFF]) + bytes([1, 5, 4]) + wide("X"),
    },
    "fuzz_adapter_chain": {
        "two-ethernet": adapters(0, [(0, 6, b"\x00\x11\x22\x33\x44\x55", 1), (1, 6, b"\x66\x77\x88\x99\xaa\xbb", None)]),
        "wireless-between": adapters(0x00400000, [(0, 6, b"\x01\x02\x03\x04\x05\x06", 1),
                                                  (1, 71, b"\x07\x08\x09\x0a\x0b\x0c", 2),
                                                  (2, 6, b"\x0d\x0e\x0f\x10\x11\x12", None)]),
        "loop": adapters(0, [(0, 6, b"\xaa" * 6, 1), (1, 6, b"\xbb" * 6, 0)]),
        "leaves-the-buffer": adapters(0, [(0, 6, b"\xcc" * 6, 16)]),
        "wraps-around": adapters(0xFFFFFF00, [(0, 6, b"\xdd" * 6, 1), (1, 6, b"\xee" * 6, None)]),
        "64-bit-two-ethernet": adapters(0x7FF612340000, [(0, 6, b"\x00\x11\x22\x33\x44\x55", 1),
                                                         (1, 6, b"\x66\x77\x88\x99\xaa\xbb", None)], LAYOUT64),
        "64-bit-wraps-around": adapters(0xFFFFFFFFFFFFFF00, [(0, 6, b"\xdd" * 6, 1), (1, 6, b"\xee" * 6, None)],
                                        LAYOUT64),
        "64-bit-leaves-the-buffer": adapters(0, [(0, 6, b"\xcc" * 6, 16)], LAYOUT64),
    },
    "fuzz_processor_signature": {
        # leaves 0, 1, 0x80000000, 0x80000002 to 0x80000004, 0x80000006: eax ebx ecx edx each
        "complete": le32(0x16) + b"Genu" + b"ntel" + b"ineI" + le32(0x000906EA) + le32(0x00100800) + le32(0) + le32(0)
        + le32(0x80000008) + bytes(12) + registers("Intel(R) Core(TM") + registers(" i7-8700 CPU @ 3") + registers(".20GHz")
        + le32(0) + le32(0) + le32(0x01006040) + le32(0),
        "brand-without-terminator": le32(1) + b"AuthcAMDenti" + le32(0x00A20F10) + bytes(12) + le32(0x80000004)
        + bytes(12) + b"X" * 48,
        "basic-only": le32(0) + b"VendorVendor",
    },
    "fuzz_sha256_differential": {
        "empty": b"",
        "55-bytes": bytes(range(55)),
        "56-bytes": bytes(range(56)),
        "119-bytes": b"a" * 119,
        "64-bytes": b"\xff" * 64,
    },
}


# The report files and policy files of the comparison's tests, as they stand.
REPORT_FIXTURES = os.path.join(HERE, "..", "native", "report", "fixtures")
SEEDS["fuzz_report_file"] = {
    name: open(os.path.join(REPORT_FIXTURES, name), "rb").read()
    for name in ("base.json", "policy-weights.json", "policy-broken.json")
}


def main():
    for target, seeds in SEEDS.items():
        directory = os.path.join(HERE, "corpus", target)
        os.makedirs(directory, exist_ok=True)
        for name, data in seeds.items():
            with open(os.path.join(directory, name), "wb") as seed:
                seed.write(data)


if __name__ == "__main__":
    main()
