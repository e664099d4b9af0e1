#!/usr/bin/env python3
"""window_drawn.py (the macOS launch check's reading of the window's capture) on captures made
by ImageMagick's PNG encoder, which filters each row as it likes (as screencapture's does): the
page's digits count in dark and light appearances, an unpainted window, a caret and the
window's transparent corners do not, and a PNG it cannot read is an error, never a pass.

Usage: window_drawn_check.py <window_drawn.py> <convert>
"""

import subprocess
import sys
import tempfile
from pathlib import Path

reader, convert = sys.argv[1], sys.argv[2]
DARK, LIGHT = "#1b1b1f", "#f4f4f6"
DIGITS = ["-draw", "rectangle 120,180 330,420", "-draw", "circle 560,300 560,420"]
CASES = [  # name, ImageMagick's arguments after the size, PNG kind, expected status
    ("digits, dark", ["xc:" + DARK, "-fill", "#e8e8ec", *DIGITS], "PNG32", 0),
    ("digits, light", ["xc:" + LIGHT, "-fill", "#202024", *DIGITS], "PNG24", 0),
    ("digits in a gradient's colour", ["gradient:#1b1b1f-#26262c", "-fill", "#e8e8ec", *DIGITS],
     "PNG32", 0),
    ("background alone", ["xc:" + DARK], "PNG32", 1),
    ("a caret", ["xc:" + DARK, "-fill", "#e8e8ec", "-draw", "rectangle 400,280 401,310"],
     "PNG32", 1),
    ("transparent corners of another colour",
     ["xc:" + LIGHT, "-fill", "#00000000", "-draw", "color 0,0 reset",
      "-fill", LIGHT, "-draw", "roundrectangle 0,0 799,599 80,80"], "PNG32", 1),
    ("16 bits a channel", ["xc:" + DARK, "-fill", "#e8e8ec", *DIGITS], "PNG64", 2),
]


def main():
    problems = []
    with tempfile.TemporaryDirectory() as work:
        for name, arguments, kind, expected in CASES:
            capture = Path(work) / "capture.png"
            subprocess.run([convert, "-size", "800x600", *arguments, f"{kind}:{capture}"],
                           check=True)
            status = subprocess.run([sys.executable, reader, str(capture)],
                                    capture_output=True).returncode
            if status != expected:
                problems.append(f"{name}: status {status}, expected {expected}")
        not_png = Path(work) / "not.png"
        not_png.write_bytes(b"GIF89a")
        status = subprocess.run([sys.executable, reader, str(not_png)],
                                capture_output=True).returncode
        if status != 2:
            problems.append(f"not a PNG: status {status}, expected 2")
    for problem in problems:
        print(problem)
    print(f"{len(CASES) + 1} captures: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
