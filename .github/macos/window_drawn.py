#!/usr/bin/env python3
"""Tells whether a capture of the app's window (screencapture -o -l <window>, a PNG) holds what
the page drew: more than the one colour of the background. The shell paints the window, and the
view under the page, in the page's background and shows the window after half a second whether
the page has loaded or not, so a window alone is no proof; the number the page draws covers a
good part of it. Pixels that are not opaque (the window's rounded corners) are left out.

Exit status: 0 drawn, 1 one colour only, 2 not a PNG this reads (8-bit RGB or RGBA, not
interlaced).

Usage: window_drawn.py <capture.png>
"""

import struct
import sys
import zlib
from collections import Counter

# A pixel is drawn when a channel differs from the background by more than this, and the
# window holds what the page drew when this share of its opaque pixels is drawn: the digits
# cover several percent of it, a caret or a stray pixel far less.
DIFFERENCE = 48
SHARE = 0.005


def rows(path):
    """The image's rows of (r, g, b, a) pixels."""
    data = open(path, "rb").read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    if header is None:
        raise ValueError("no header")
    width, height, depth, colour, _, _, interlace = header
    if depth != 8 or colour not in (2, 6) or interlace:
        raise ValueError(f"depth {depth}, colour type {colour}, interlace {interlace}")
    channels = 4 if colour == 6 else 3
    stride = width * channels
    raw = zlib.decompress(b"".join(chunks))
    previous = bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                estimate = left + up - corner
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[i] = (line[i] + nearest) & 0xFF
            elif kind != 0:
                raise ValueError(f"filter {kind}")
        previous = line
        if channels == 3:
            yield [(line[i], line[i + 1], line[i + 2], 255) for i in range(0, stride, 3)]
        else:
            yield [tuple(line[i:i + 4]) for i in range(0, stride, 4)]


def drawn_share(path):
    opaque = Counter(pixel for row in rows(path) for pixel in row if pixel[3] == 255)
    if not opaque:
        return 0.0
    background = opaque.most_common(1)[0][0]
    drawn = sum(count for pixel, count in opaque.items()
                if max(abs(a - b) for a, b in zip(pixel[:3], background[:3])) > DIFFERENCE)
    return drawn / sum(opaque.values())


def main():
    try:
        share = drawn_share(sys.argv[1])
    except (OSError, ValueError, zlib.error, struct.error) as error:
        print(f"{sys.argv[1]}: {error}", file=sys.stderr)
        return 2
    print(f"drawn: {share:.1%} of the window")
    return 0 if share >= SHARE else 1


if __name__ == "__main__":
    sys.exit(main())
