#!/usr/bin/env python3
"""Writes an .icns file with every size macOS asks an app's icon for, as iconutil writes them:
16, 32, 128, 256 and 512 px with their @2x entries (32 through 1024 px). The 16 and 32 px
entries (ic04, ic05) are ARGB, each channel PackBits-compressed; the others hold the PNG.

Usage: icns.py <output.icns> <folder with <size>.png for 16 32 64 128 256 512 1024>
"""

import struct
import sys
import zlib
from pathlib import Path

# Each entry's type and its image's size in pixels.
ENTRIES = [("ic04", 16), ("ic05", 32), ("ic07", 128), ("ic08", 256), ("ic09", 512),
           ("ic10", 1024), ("ic11", 32), ("ic12", 64), ("ic13", 256), ("ic14", 512)]
ARGB = {"ic04", "ic05"}


def png_pixels(data):
    """The (width, height, RGBA bytes) of an 8-bit RGBA, non-interlaced PNG."""
    at, header, chunks = 8, None, []
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", data[at + 8:at + 8 + length])
        elif kind == b"IDAT":
            chunks.append(data[at + 8:at + 8 + length])
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour != 6 or interlace:
        raise ValueError(f"not 8-bit RGBA: depth {depth}, colour type {colour}")
    raw, stride, out, previous = zlib.decompress(b"".join(chunks)), width * 4, bytearray(), None
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        previous = previous or bytearray(stride)
        for i in range(stride):
            left = line[i - 4] if i >= 4 else 0
            up, corner = previous[i], previous[i - 4] if i >= 4 else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        out += line
        previous = line
    return width, height, bytes(out)


def packbits(channel):
    """The icns form of PackBits: a run of 3 to 130 bytes is 0x80 + (n - 3) and the byte, up
    to 128 other bytes are n - 1 and the bytes."""
    out, at = bytearray(), 0
    while at < len(channel):
        run = 1
        while at + run < len(channel) and run < 130 and channel[at + run] == channel[at]:
            run += 1
        if run >= 3:
            out += bytes([0x80 + run - 3, channel[at]])
            at += run
            continue
        start = at
        while at < len(channel) and at - start < 128:
            if at + 2 < len(channel) and channel[at] == channel[at + 1] == channel[at + 2]:
                break
            at += 1
        out += bytes([at - start - 1]) + channel[start:at]
    return bytes(out)


def argb(png, size):
    width, height, rgba = png_pixels(png)
    if (width, height) != (size, size):
        raise ValueError(f"{width}x{height}, not {size}x{size}")
    channels = [rgba[offset::4] for offset in (3, 0, 1, 2)]
    return b"ARGB" + b"".join(packbits(channel) for channel in channels)


def main():
    output, folder = Path(sys.argv[1]), Path(sys.argv[2])
    body = b""
    for kind, size in ENTRIES:
        png = (folder / f"{size}.png").read_bytes()
        data = argb(png, size) if kind in ARGB else png
        body += kind.encode() + struct.pack(">I", 8 + len(data)) + data
    output.write_bytes(b"icns" + struct.pack(">I", 8 + len(body)) + body)


if __name__ == "__main__":
    main()
