"""A stand-in for Homebrew's prefix on the macOS runner: a folder holding the files of the Debian
packages that match the formulas the workflow's brew line installs, and nothing else of this
machine. Files are linked at their place under /usr; pkg-config files are copied with their
prefix moved to the folder, as Homebrew's name their own, into lib/pkgconfig, where Homebrew
keeps them and CMake looks on a Mac (it adds no multiarch folder for Darwin). A formula without a known Debian
counterpart is an error: the stage would hide what the runner has.
"""

import re
import subprocess
from pathlib import Path

# Each formula's Debian counterparts (the runtime library beside a -dev package whose links
# point into it). cmake is the tool running the check.
COUNTERPARTS = {
    "cmake": [],
    "ninja": ["ninja-build"],
    "pkg-config": ["pkgconf"],
    "brotli": ["libbrotli-dev", "libbrotli1"],
    "nlohmann-json": ["nlohmann-json3-dev"],
    "asio": ["libasio-dev"],
    "tl-expected": ["libexpected-dev"],
    "googletest": ["libgtest-dev"],  # the suites take no GoogleMock, which may be absent here
}


def brew_formulas(scripts):
    """Every formula named by a `brew install` line of the scripts."""
    formulas = []
    for script in scripts:
        for line in script.splitlines():
            match = re.match(r"^\s*brew install\s+(.*)$", line)
            if match:
                formulas += [word for word in match.group(1).split() if not word.startswith("-")]
    return formulas


def stage(formulas, prefix):
    """Fills prefix with the counterparts of the formulas; returns the formulas it cannot."""
    unknown = [formula for formula in formulas if formula not in COUNTERPARTS]
    for formula in formulas:
        for package in COUNTERPARTS.get(formula, []):
            listed = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True,
                                    check=True).stdout.split("\n")
            for name in listed:
                path = Path(name)
                if not name.startswith("/usr/") or path.is_dir() and not path.is_symlink():
                    continue
                placed = prefix / path.relative_to("/usr")
                if path.suffix == ".pc" and path.parent.parent.name != "share":
                    placed = prefix / "lib/pkgconfig" / path.name
                placed.parent.mkdir(parents=True, exist_ok=True)
                if placed.exists() or placed.is_symlink():
                    continue
                if path.suffix == ".pc":
                    text = path.read_text()
                    placed.write_text(re.sub(r"^prefix=/usr$", f"prefix={prefix}", text,
                                             flags=re.MULTILINE).replace(
                                                 "exec_prefix=/usr", "exec_prefix=${prefix}"))
                else:
                    placed.symlink_to(path)
    return unknown
