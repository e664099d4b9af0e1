#!/usr/bin/env python3
"""Configures the tree as a Mac does (CMake's Darwin platform through darwin.cmake: the macOS
backend by default, tests on, every suite) and checks that nothing in it needs the Linux
desktop and that the app needs nothing outside macOS: the macOS workflow configures and builds
this.

pkg-config is given only what Homebrew's list in the workflow brings (brotli), so a package of
the Linux desktop asked for in this configuration fails it here, as it would on a Mac. Then,
through CMake's file API: every suite the workflow builds and runs is a target, at the path the
workflow runs it from; no target compiles a source of the Linux backend or includes a header
of the Linux desktop's libraries; and no test runs on a virtual display or a session bus but
those of the backend's own checks here, which a Mac's configuration does not have. The app is
built for Apple silicon and Intel Macs both by default, and its link line names the system's
frameworks and libraries and the tree's own static archives only: a library found on the
building Mac (Homebrew's brotli under /opt/homebrew) would stop the app on any other.

Usage: configure_check.py <source dir> <work dir> <cmake> <ctest> [cmake options...]
"""

import json
import os
import re
import shutil
import subprocess
import sys
from pathlib import Path

source, work, cmake, ctest = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], sys.argv[4]
options = sys.argv[5:]
build = work / "build"
LINUX_HEADER = re.compile(
    r'^\s*#\s*(?:include|import)\s*[<"]'
    r"(gtk/|gdk/|glib|gio/|webkit2/|X11/|wayland-|linux/|orvix/platform/(?!cocoa/)[a-z0-9_]+/)",
    re.MULTILINE,
)
# Every backend folder but the macOS one is of the Linux desktop, the pieces they share too.
LINUX_BACKENDS = [folder for folder in (source / "shell/src/orvix/platform").iterdir()
                  if folder.is_dir() and folder.name != "cocoa"]
DESKTOP_RUNNERS = ("with-display.sh", "dbus-run-session", "wayland/kavo_test.sh")

problems = []


def homebrew_pkg_config():
    """A pkg-config folder with brotli's files alone."""
    folder = work / "pkgconfig"
    folder.mkdir(parents=True)
    for module in ("libbrotlienc", "libbrotlidec", "libbrotlicommon"):
        found = subprocess.run(
            ["pkg-config", "--variable=pcfiledir", module],
            capture_output=True, text=True, check=True).stdout.strip()
        (folder / f"{module}.pc").symlink_to(Path(found) / f"{module}.pc")
    return folder


def workflow_suites():
    """The workflow's SUITES, on its line or folded over the lines indented below it."""
    lines = (source / ".github/workflows/macos.yml").read_text().splitlines()
    for number, line in enumerate(lines):
        match = re.match(r"^(\s*)SUITES:\s*(.*)$", line)
        if not match:
            continue
        indent, value = len(match.group(1)), match.group(2)
        if value in (">", ">-", "|", "|-"):
            value = ""
            for below in lines[number + 1:]:
                if below.strip() and len(below) - len(below.lstrip()) <= indent:
                    break
                value += " " + below
        if value.split():
            return value.split()
    sys.exit("the macOS workflow names no SUITES")


def code_model():
    """Each target by name: its sources, the targets it depends on, its artifacts."""
    reply = build / ".cmake/api/v1/reply"
    index = json.loads(next(reply.glob("index-*.json")).read_text())
    model = json.loads((reply / index["reply"]["codemodel-v2"]["jsonFile"]).read_text())
    targets, names = {}, {}
    for entry in model["configurations"][0]["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        names[target["id"]] = target["name"]
        targets[target["name"]] = target
    for target in targets.values():
        target["needs"] = [names[d["id"]] for d in target.get("dependencies", [])]
    return targets


def foreign_libraries(target):
    """What the target links from outside the tree and the system: a library by its path
    (Homebrew's, or here Debian's), or a shared one anywhere."""
    for fragment in target.get("link", {}).get("commandFragments", []):
        if fragment["role"] != "libraries":
            continue
        words = fragment["fragment"].split()
        for before, word in zip([""] + words, words):
            if word.startswith("-") or before == "-framework":
                continue  # a system framework by its name, or a system library, -l<name>
            path = Path(word) if Path(word).is_absolute() else build / word
            if build not in path.parents or path.suffix != ".a":
                yield word


def cache_entry(name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    return None


def compiled_sources(target):
    for group in target.get("compileGroups", []):
        for index in group["sourceIndexes"]:
            path = Path(target["sources"][index]["path"])
            yield path if path.is_absolute() else source / path


def main():
    shutil.rmtree(work, ignore_errors=True)
    environment = dict(os.environ, PKG_CONFIG_LIBDIR=str(homebrew_pkg_config()),
                       PKG_CONFIG_PATH="")
    query = build / ".cmake/api/v1/query/codemodel-v2"
    query.parent.mkdir(parents=True)
    query.touch()
    configured = subprocess.run(
        [cmake, "-S", str(source), "-B", str(build),
         f"-DCMAKE_TOOLCHAIN_FILE={Path(__file__).resolve().parent / 'darwin.cmake'}", *options],
        env=environment, capture_output=True, text=True)
    if configured.returncode != 0:
        print(configured.stdout + configured.stderr)
        print("the macOS configuration fails")
        return 1

    targets = code_model()
    if cache_entry("ORVIX_BACKEND") != "cocoa":
        problems.append(f"the backend on a Mac is {cache_entry('ORVIX_BACKEND')}, not cocoa")
    architectures = cache_entry("CMAKE_OSX_ARCHITECTURES")
    if architectures != "arm64;x86_64":
        problems.append(f"the app is built for {architectures}, not arm64 and x86_64")
    if "kavo" not in targets:
        problems.append("the configuration has no target kavo")
    else:
        for library in foreign_libraries(targets["kavo"]):
            problems.append(f"kavo links {library}: the app needs it beside macOS")
    suites = workflow_suites()
    for suite in suites:
        target = targets.get(suite)
        if target is None:
            problems.append(f"{suite}: the workflow builds it, the configuration has no such target")
            continue
        artifacts = [a["path"] for a in target.get("artifacts", [])]
        if f"tests/{suite}" not in artifacts:
            problems.append(f"{suite}: built at {artifacts}, the workflow runs tests/{suite}")

    for name, target in sorted(targets.items()):
        for path in compiled_sources(target):
            if any(folder in path.parents for folder in LINUX_BACKENDS):
                problems.append(f"{name}: compiles the Linux backend's {path.name}")
            elif path.is_file() and (header := LINUX_HEADER.search(path.read_text())):
                problems.append(f"{name}: {path.name} includes {header.group(1)}…")

    listed = subprocess.run([ctest, "--test-dir", str(build), "--show-only=json-v1"],
                            capture_output=True, text=True, check=True)
    for test in json.loads(listed.stdout)["tests"]:
        command = " ".join(test.get("command", []))
        if not test["name"].startswith("cocoa_") and any(r in command for r in DESKTOP_RUNNERS):
            problems.append(f"test {test['name']} needs the Linux desktop: {command}")

    for problem in problems:
        print(problem)
    print(f"{len(targets)} targets and the suites {' '.join(suites)}: "
          f"{len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
