#!/usr/bin/env python3
"""Writes the decode fuzz target's seeds of progressive pictures made of empty scans: each
scan costs the decoder a sweep of the whole frame, so they lead the fuzzer to the slow path.
Run from this folder; the seeds are small enough to keep in the repository."""

import struct


def picture(side, scans, components=1):
    out = bytearray(b"\xff\xd8\xff\xdb\x00\x43\x00" + b"\x01" * 64)
    out += b"\xff\xc2" + struct.pack(">HBHHB", 8 + 3 * components, 8, side, side, components)
    for c in range(components):
        out += bytes([c + 1, 0x22 if c == 0 and components == 3 else 0x11, 0])
    for table in (0x00, 0x10):  # one code of one bit: DC difference 0, AC end of block
        out += b"\xff\xc4\x00\x14" + bytes([table, 1]) + bytes(15) + b"\x00"
    out += b"\xff\xda" + struct.pack(">HB", 6 + 2 * components, components)
    for c in range(components):
        out += bytes([c + 1, 0])
    out += bytes(3)
    out += b"\xff\xda\x00\x08\x01\x01\x00\x01\x3f\x00" * (scans - 1)
    return bytes(out + b"\xff\xd9")


SEEDS = {
    "empty_scans_32_at_4096.jpg": picture(4096, 32, 3),
    "empty_scans_33_at_4096.jpg": picture(4096, 33),
    "empty_scans_700_at_4096.jpg": picture(4096, 700),
    "empty_scans_200_at_64.jpg": picture(64, 200, 3),
}

if __name__ == "__main__":
    for name, data in SEEDS.items():
        with open("seeds/decode/" + name, "wb") as seed:
            seed.write(data)
