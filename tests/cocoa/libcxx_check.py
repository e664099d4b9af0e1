#!/usr/bin/env python3
"""Compiles every C and C++ source that a Mac compiles (the shell but its Objective-C++ backend,
the build tools, Kāvo, the unit suites of the macOS workflow, the brotli decoder) with clang 16
against LLVM's C++ library, twice:

- for the Mac: the tree configured as a Mac configures it (tests/cocoa/darwin.cmake), each
  object built by its own compile line, for x86_64-apple-macos<deployment target>, with the
  project's warnings as errors and the library's vendor availability markup switched on as
  Apple ships it, so that a call Apple's library refuses at that target fails here;
- plainly: the same sources and flags for this machine, with -stdlib=libc++.

The backend's Objective-C++ is checked by cocoa_compile_check. Before the tree, each probe in
probes/ must fail the way its first line names ("// refused: mac" or "// refused: plain"),
and compile with the machine's own compiler and library: a check that lets one through checks
nothing.

Usage: libcxx_check.py <source dir> <work dir> <cmake> <deployment target> <clang++> <host c++>
                       <host tool>...
"""

import json
import re
import shlex
import shutil
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

source, work, cmake, deployment, clang, host_cxx = (Path(sys.argv[1]), Path(sys.argv[2]),
                                                    *sys.argv[3:7])
host_tools = sys.argv[7:]
build = work / "build"
include = work / "mac-include"
here = Path(__file__).resolve().parent
JOBS = 4  # compilers at once: others build beside the tests
MARKUP_OFF = "#define _LIBCPP_HAS_NO_VENDOR_AVAILABILITY_ANNOTATIONS"


def run(command, **options):
    return subprocess.run(command, capture_output=True, text=True, **options)


def mac_include():
    """The library's __config_site with the availability markup on."""
    found = run([clang, "-stdlib=libc++", "-E", "-x", "c++", "-", "-v"], input="").stderr
    folders = [Path(line.strip()) for line in found.splitlines() if "c++/v1" in line]
    config = next((f / "__config_site" for f in folders if (f / "__config_site").is_file()), None)
    if config is None:
        sys.exit("no __config_site of LLVM's C++ library: libc++-16-dev is needed")
    text = config.read_text()
    if MARKUP_OFF not in text:
        sys.exit(f"{config} no longer switches the availability markup off as expected")
    include.mkdir(parents=True)
    (include / "__config_site").write_text(text.replace(MARKUP_OFF, "// markup on"))


def configure():
    configured = run([cmake, "-S", str(source), "-B", str(build), "-G", "Ninja",
                      f"-DCMAKE_TOOLCHAIN_FILE={here / 'darwin.cmake'}",
                      "-DCMAKE_BUILD_TYPE=Release", "-DORVIX_WARNINGS_AS_ERRORS=ON",
                      f"-DCMAKE_OSX_DEPLOYMENT_TARGET={deployment}",
                      # One architecture is enough to compile: the other has the same library.
                      "-DCMAKE_OSX_ARCHITECTURES=x86_64", f"-DORVIX_MAC_INCLUDE={include}",
                      "-DORVIX_HOST_TOOLS=" + ";".join(host_tools)])
    if configured.returncode != 0:
        print(configured.stdout + configured.stderr)
        sys.exit("the Mac configuration fails")
    return json.loads((build / "compile_commands.json").read_text())


def plain_command(entry, mac_flags):
    """The entry's compile line for this machine, checking only, with LLVM's library: the
    Mac's flags and the object's name left out."""
    words, kept = shlex.split(entry["command"]), []
    for word in words:
        if kept and kept[-1] == "-o":
            kept.pop()
        elif kept and kept[-1] == "-arch":
            kept.pop()
        elif not word.startswith("-mmacosx-version-min"):
            kept.append(word)
    for start in range(len(kept)):
        if kept[start:start + len(mac_flags) - 1] == mac_flags[1:]:
            del kept[start:start + len(mac_flags) - 1]
            break
    return [w for w in kept if w != mac_flags[0]] + ["-stdlib=libc++", "-fsyntax-only"]


def check_probes(mac_flags):
    failures = []
    for probe in sorted((here / "probes").glob("*.cpp")):
        expected = re.match(r"// refused: (mac|plain)", probe.read_text())
        if not expected:
            failures.append(f"{probe.name}: names no way it is refused")
            continue
        base = [clang, "-std=c++20", "-fsyntax-only", str(probe)]
        plain = run(base + ["-stdlib=libc++"])
        mac = run(base + mac_flags)
        host = run([host_cxx, "-std=c++20", "-fsyntax-only", str(probe)])
        refused = {"mac": mac.returncode != 0, "plain": plain.returncode != 0}
        if not refused[expected.group(1)]:
            failures.append(f"{probe.name}: the {expected.group(1)} compile lets it through")
        if host.returncode != 0:
            failures.append(f"{probe.name}: fails with {host_cxx} too:\n{host.stderr}")
    return failures


def main():
    shutil.rmtree(work, ignore_errors=True)
    mac_include()
    # As darwin.cmake compiles.
    mac_flags = [f"--target=x86_64-apple-macos{deployment}", "-isystem", str(include),
                 "-isystem", str(here / "darwin_include"), "-isystem",
                 "/usr/include/x86_64-linux-gnu", "-D_GNU_SOURCE", "-D__NO_CTYPE",
                 "-U__nonnull", "-U__nullable"]
    failures = check_probes(mac_flags)

    entries = [e for e in configure() if Path(e["file"]).suffix in (".c", ".cpp")]
    # Ninja writes each compile line from the top of the tree, naming the object after -o.
    objects = [re.search(r" -o (\S+)", e["command"]).group(1) for e in entries]
    built = run(["ninja", "-C", str(build), f"-j{JOBS}", "-k", "0", *objects])
    mac_failed = sorted(set(re.findall(r"^FAILED: (\S+)", built.stdout, re.MULTILINE)))
    if built.returncode != 0:
        print(built.stdout)
        if not mac_failed:
            failures.append("the Mac build stopped before compiling")
    failures += [f"fails for the Mac: {o}" for o in mac_failed]

    cxx = [e for e in entries if Path(e["file"]).suffix == ".cpp"]
    with ThreadPoolExecutor(JOBS) as pool:
        plain = list(pool.map(lambda e: run(plain_command(e, mac_flags), cwd=e["directory"]), cxx))
    plain_failed = 0
    for entry, compiled in zip(cxx, plain):
        if compiled.returncode != 0:
            plain_failed += 1
            print(compiled.stderr)
            failures.append(f"fails with libc++: {entry['file']}")

    for failure in failures:
        print(failure)
    print(f"{len(entries)} sources for x86_64-apple-macos with libc++'s availability markup, "
          f"{len(mac_failed)} failed; {len(cxx)} "
          f"with libc++ for this machine, {plain_failed} failed; {len(failures)} problem(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
