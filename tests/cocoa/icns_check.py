#!/usr/bin/env python3
"""Reads kavo.app's icon.icns as macOS does and checks that it holds every size macOS asks an
app's icon for, so that Finder, the Dock and Retina displays never scale a small one up: 16,
32, 128, 256 and 512 px and each one's @2x, in the entries iconutil writes (ic04 and ic05 ARGB,
ic07 to ic14 PNG), each image of its entry's size, and the file's lengths consistent.

Usage: icns_check.py <icon.icns>
"""

import struct
import sys

EXPECTED = {"ic04": 16, "ic05": 32, "ic07": 128, "ic08": 256, "ic09": 512, "ic10": 1024,
            "ic11": 32, "ic12": 64, "ic13": 256, "ic14": 512}


def unpackbits(data, length):
    out, at = bytearray(), 0
    while len(out) < length and at < len(data):
        head = data[at]
        if head >= 0x80:
            out += bytes([data[at + 1]]) * (head - 0x80 + 3)
            at += 2
        else:
            out += data[at + 1:at + 2 + head]
            at += head + 2
    return out, at


def image_size(kind, data):
    """The entry's image as (width, height), or a text saying what is wrong with it."""
    if data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR":
        return struct.unpack(">II", data[16:24])
    if data[:4] == b"ARGB":
        size = EXPECTED.get(kind, 0)
        at, pixels = 4, size * size
        for channel in "ARGB":
            out, used = unpackbits(data[at:], pixels)
            if len(out) != pixels:
                return f"its {channel} channel holds {len(out)} of {pixels} pixels"
            at += used
        if at != len(data):
            return f"{len(data) - at} bytes after its channels"
        return size, size
    return f"neither PNG nor ARGB ({data[:8]!r})"


def main():
    data = open(sys.argv[1], "rb").read()
    problems = []
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        problems.append("not an icns file of its own length")
    found, at = {}, 8
    while at + 8 <= len(data):
        kind, length = data[at:at + 4].decode("latin-1"), struct.unpack(">I", data[at + 4:at + 8])[0]
        if length < 8 or at + length > len(data):
            problems.append(f"{kind}: its length {length} runs past the file")
            break
        found[kind] = data[at + 8:at + length]
        at += length
    for kind, size in EXPECTED.items():
        if kind not in found:
            problems.append(f"{kind} ({size}x{size}) is missing")
            continue
        got = image_size(kind, found[kind])
        if got != (size, size):
            problems.append(f"{kind}: {got}, not {size}x{size}")
    for problem in problems:
        print(problem)
    print(f"{len(found)} entries ({' '.join(found)}): {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
