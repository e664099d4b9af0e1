#!/usr/bin/env python3
"""Configures the tree as the macOS workflow configures it, step by step (each of its configure
steps, with that step's own options, and once more without architectures, as the README's
commands do), through CMake's Darwin platform (darwin.cmake), and checks that nothing in it
needs the Linux desktop and that the app needs nothing outside macOS.

Each configuration sees only what the workflow's brew line installs: CMake and pkg-config look
in a stand-in for Homebrew's prefix holding those formulas' Debian counterparts alone
(homebrew_stage.py), and every prefix of this machine is ignored, so a package that the brew line
does not name fails the configuration here as it would on the runner. Then, through CMake's
file API: the app is built for Apple silicon and Intel Macs both (by default and as the workflow
asks), and its link line names the system's frameworks and libraries and the tree's own static
archives only (a library found on the building Mac, Homebrew's brotli under /opt/homebrew, would
stop the app on any other); every suite the workflow builds and runs is a target of the suites'
configuration, at the path the workflow runs it from; no target compiles a source of the Linux
backend or includes a header of the Linux desktop's libraries; and no test runs on a virtual
display or a session bus but those of the backend's own checks here, which a Mac's
configuration does not have.

Usage: configure_check.py <source dir> <work dir> <cmake> <ctest>
"""

import json
import os
import re
import shlex
import shutil
import subprocess
import sys
from pathlib import Path

import yaml

from homebrew_stage import brew_formulas, stage

source, work, cmake, ctest = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], sys.argv[4]
prefix = work / "homebrew"
# What the runner's shell gives the configure steps: macos-14 runners are Apple silicon.
RUNNER = {"$(brew --prefix)": str(prefix), "$(uname -m)": "arm64"}
# Where this machine keeps its packages: nothing is found there.
MACHINE_PREFIXES = ["/usr", "/usr/local", "/", "/opt"]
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


def workflow():
    """The workflow's job: its environment and each step's script."""
    document = yaml.safe_load((source / ".github/workflows/macos.yml").read_text())
    job = document["jobs"]["build"]
    return job.get("env", {}), [step for step in job["steps"] if "run" in step]


def configure_commands(env, steps):
    """Each configure step's command, by step name, as the runner's shell expands it."""
    commands = {}
    for step in steps:
        script = step["run"].strip()
        if not script.startswith("cmake -S"):
            continue
        for text, value in RUNNER.items():
            script = script.replace(text, value)
        script = re.sub(r"\$(\w+)", lambda m: env.get(m.group(1), m.group(0)), script)
        commands[step["name"]] = shlex.split(script)
    return commands


def configure(name, command, environment):
    """Runs one configure command in a build folder of its own; returns the folder or None."""
    build = work / re.sub(r"[^a-z0-9]+", "-", name.lower()).strip("-")
    arguments = command[1:]
    for flag in ("-S", "-B"):
        at = arguments.index(flag)
        del arguments[at:at + 2]
    query = build / ".cmake/api/v1/query/codemodel-v2"
    query.parent.mkdir(parents=True)
    query.touch()
    configured = subprocess.run(
        [cmake, "-S", str(source), "-B", str(build),
         f"-DCMAKE_TOOLCHAIN_FILE={Path(__file__).resolve().parent / 'darwin.cmake'}",
         f"-DCMAKE_IGNORE_PREFIX_PATH={';'.join(MACHINE_PREFIXES)}", *arguments],
        env=environment, capture_output=True, text=True)
    if configured.returncode != 0:
        print(configured.stdout + configured.stderr)
        problems.append(f"{name}: the configuration fails")
        return None
    return build


def code_model(build):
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


def foreign_libraries(build, target):
    """What the target links from outside the tree and the system: a library by its path
    (Homebrew's, or here the stand-in's), or a shared one anywhere."""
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


def cache_entry(build, name):
    for line in (build / "CMakeCache.txt").read_text().splitlines():
        if line.startswith(name + ":"):
            return line.split("=", 1)[1]
    return None


def compiled_sources(target):
    for group in target.get("compileGroups", []):
        for index in group["sourceIndexes"]:
            path = Path(target["sources"][index]["path"])
            yield path if path.is_absolute() else source / path


def check_app(name, build, architectures):
    """The app's configuration: the backend, the architectures, what kavo links."""
    targets = code_model(build)
    if cache_entry(build, "ORVIX_BACKEND") != "cocoa":
        problems.append(f"{name}: the backend is {cache_entry(build, 'ORVIX_BACKEND')}, not cocoa")
    built_for = cache_entry(build, "CMAKE_OSX_ARCHITECTURES")
    if built_for != architectures:
        problems.append(f"{name}: the app is built for {built_for}, not {architectures}")
    if "kavo" not in targets:
        problems.append(f"{name}: the configuration has no target kavo")
    else:
        for library in foreign_libraries(build, targets["kavo"]):
            problems.append(f"{name}: kavo links {library}: the app needs it beside macOS")


def check_suites(name, build, suites):
    """The suites' configuration: each suite where the workflow runs it, nothing of Linux."""
    targets = code_model(build)
    for suite in suites:
        target = targets.get(suite)
        if target is None:
            problems.append(f"{suite}: the workflow builds it, the configuration has no such target")
            continue
        artifacts = [a["path"] for a in target.get("artifacts", [])]
        if f"tests/{suite}" not in artifacts:
            problems.append(f"{suite}: built at {artifacts}, the workflow runs tests/{suite}")

    for target_name, target in sorted(targets.items()):
        for path in compiled_sources(target):
            if any(folder in path.parents for folder in LINUX_BACKENDS):
                problems.append(f"{target_name}: compiles the Linux backend's {path.name}")
            elif path.is_file() and (header := LINUX_HEADER.search(path.read_text())):
                problems.append(f"{target_name}: {path.name} includes {header.group(1)}…")

    listed = subprocess.run([ctest, "--test-dir", str(build), "--show-only=json-v1"],
                            capture_output=True, text=True, check=True)
    for test in json.loads(listed.stdout)["tests"]:
        command = " ".join(test.get("command", []))
        if not test["name"].startswith("cocoa_") and any(r in command for r in DESKTOP_RUNNERS):
            problems.append(f"{name}: test {test['name']} needs the Linux desktop: {command}")
    return len(targets)


def option(command, name):
    for word in command:
        if word.startswith(f"-D{name}="):
            return word.split("=", 1)[1]
    return None


def main():
    shutil.rmtree(work, ignore_errors=True)
    env, steps = workflow()
    unknown = stage(brew_formulas(step["run"] for step in steps), prefix)
    for formula in unknown:
        problems.append(f"brew installs {formula}: no Debian counterpart is known to stage")
    # pkg-config searches the prefixes CMake gives it, and no folder of this machine.
    (work / "no-packages").mkdir()
    environment = dict(os.environ, PKG_CONFIG_LIBDIR=str(work / "no-packages"),
                       PKG_CONFIG_PATH="", PATH=f"{prefix / 'bin'}:{os.environ['PATH']}")
    commands = configure_commands(env, steps)
    suites = env.get("SUITES", "").split()
    if not suites:
        problems.append("the workflow names no SUITES")
    app = [name for name, command in commands.items() if option(command, "BUILD_TESTING") == "OFF"]
    tested = [name for name in commands if name not in app]
    if not app or not tested:
        problems.append(f"the workflow configures the app in {app}, the suites in {tested}")
    # The README's configuration: the app's, the architectures left to the tree.
    for name in app[:1]:
        commands["the README's configuration"] = [
            word for word in commands[name] if not word.startswith("-DCMAKE_OSX_ARCHITECTURES=")]
    count = 0
    for name, command in commands.items():
        build = configure(name, command, environment)
        if build is None:
            continue
        if name in tested:
            count += check_suites(name, build, suites)
        else:
            check_app(name, build, option(command, "CMAKE_OSX_ARCHITECTURES") or "arm64;x86_64")

    for problem in problems:
        print(problem)
    print(f"{len(commands)} configurations, {count} targets of the suites' and the suites "
          f"{' '.join(suites)}: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
