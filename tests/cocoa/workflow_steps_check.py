#!/usr/bin/env python3
"""Runs the macOS workflow's steps that Linux has the tools for, as the runner runs them
(bash -eo pipefail), on stand-ins:

- the universal, library and minimum-system checks of the executable, on Mach-O executables
  linked here by clang and LLVM's Mach-O linker for both architectures (a hand-written stub of
  libSystem; one fixture also links Homebrew's brotli in its Intel slice alone, one has a
  slice built for a later macOS, one has no Intel slice). lipo is LLVM's; otool and vtool are
  stand-ins that print what Apple's print, from LLVM's readings;
- the version read from the bundle's Info.plist as CMake expands it, and the zip's name;
- notarize.sh against a stand-in notarytool: an accepted submission is stapled, a rejected one
  prints the service's log of that submission and fails, no answer fails, and the password
  never reaches the output;
- launch_check.sh against a stand-in app, osascript and screencapture: a page that draws is
  quit through the menu with status 0 (natively and through a launcher), an app that quits
  with another status fails it, and a capture that fails ends the app.

Usage: workflow_steps_check.py <workflow> <Info.plist> <version> <llvm bin dir>
"""

import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zlib
from pathlib import Path

import yaml

workflow, plist, version, llvm = Path(sys.argv[1]), Path(sys.argv[2]), sys.argv[3], Path(sys.argv[4])
macos = workflow.resolve().parent.parent / "macos"
work = Path(tempfile.mkdtemp(prefix="workflow-steps-"))
tools = work / "bin"
problems = []

LIBSYSTEM = """--- !tapi-tbd
tbd-version: 4
targets: [ x86_64-macos, arm64-macos ]
install-name: '{name}'
exports:
  - targets: [ x86_64-macos, arm64-macos ]
    symbols: [ {symbols} ]
...
"""

# What Apple's otool and vtool print, from LLVM's readings of each slice.
STAND_INS = {
    "lipo": f'exec {llvm}/llvm-lipo "$@"\n',
    "otool": f"""[ "$1 $2 $3" = "-arch all -L" ] || exit 64
for arch in $({llvm}/llvm-lipo -archs "$4"); do
  echo "$4 (architecture $arch):"
  {llvm}/llvm-otool -arch "$arch" -L "$4" | tail -n +2
done
""",
    "vtool": f"""[ "$1 $3" = "-arch -show-build" ] || exit 64
echo "$4 (architecture $2):"
{llvm}/llvm-objdump --macho --private-headers --arch="$2" "$4" | grep -A6 LC_BUILD_VERSION
""",
}


def write_tool(folder, name, body):
    folder.mkdir(parents=True, exist_ok=True)
    (folder / name).write_text("#!/usr/bin/env bash\n" + body)
    (folder / name).chmod(0o755)


def link(name, slices):
    """A universal executable of the given slices: (arch, minimum system, extra dylib or None)."""
    (work / "main.c").write_text('int puts(const char*);\nint main(void) { return puts("kavo"); }\n')
    built = []
    for arch, minos, extra in slices:
        obj = work / f"{name}-{arch}.o"
        subprocess.run([f"{llvm}/clang", "-target", f"{arch}-apple-macos{minos}", "-c",
                        str(work / "main.c"), "-o", str(obj)], check=True)
        stubs = [work / "libSystem.tbd"]
        if extra:
            stub = work / f"{name}-{arch}-extra.tbd"
            stub.write_text(LIBSYSTEM.format(name=extra, symbols="_BrotliDecoderVersion"))
            stubs.append(stub)
        out = work / f"{name}-{arch}"
        subprocess.run([f"{llvm}/ld64.lld", "-arch", arch, "-platform_version", "macos", minos,
                        minos, "-o", str(out), str(obj), *map(str, stubs)], check=True)
        built.append(str(out))
    app = work / name / "kavo.app"
    (app / "Contents/MacOS").mkdir(parents=True)
    subprocess.run([f"{llvm}/llvm-lipo", "-create", *built, "-output",
                    str(app / "Contents/MacOS/kavo")], check=True)
    shutil.copy(plist, app / "Contents/Info.plist")
    return app


def step(name):
    for entry in yaml.safe_load(workflow.read_text())["jobs"]["build"]["steps"]:
        if entry.get("name") == name:
            return entry["run"]
    problems.append(f"the workflow has no step {name!r}")
    return "exit 1"


def run_step(script, env, path=None):
    """The step's status and output. The output goes to files: a process the step leaves
    running (an app the launch check failed to end) would hold a pipe open."""
    environment = dict(os.environ, **env, PATH=f"{path or tools}:{os.environ['PATH']}")
    with tempfile.TemporaryFile("w+") as out, tempfile.TemporaryFile("w+") as err:
        status = subprocess.run(
            ["bash", "--noprofile", "--norc", "-eo", "pipefail", "-c", script],
            env=environment, stdout=out, stderr=err, timeout=120).returncode
        out.seek(0)
        err.seek(0)
        return subprocess.CompletedProcess(script, status, out.read(), err.read())


def check_executable_steps(deployment):
    (work / "libSystem.tbd").write_text(
        LIBSYSTEM.format(name="/usr/lib/libSystem.B.dylib", symbols="dyld_stub_binder, _puts"))
    for name, body in STAND_INS.items():
        write_tool(tools, name, body)
    fixtures = {
        "universal": [("arm64", deployment, None), ("x86_64", deployment, None)],
        "no-intel-slice": [("arm64", deployment, None)],
        "homebrew-in-intel": [("arm64", deployment, None),
                              ("x86_64", deployment, "/opt/homebrew/opt/brotli/lib/libbrotlidec.1.dylib")],
        "intel-needs-12": [("arm64", deployment, None), ("x86_64", "12.0", None)],
    }
    apps = {name: link(name, slices) for name, slices in fixtures.items()}
    steps = ["The executable is universal", "The executable needs nothing outside macOS",
             "Each architecture starts on the deployment target"]
    # Which of the three steps each fixture passes.
    expected = {
        "universal": (True, True, True),
        "no-intel-slice": (False, False, False),
        "homebrew-in-intel": (True, False, True),
        "intel-needs-12": (True, True, False),
    }
    for fixture, passes in expected.items():
        for name, passing in zip(steps, passes):
            done = run_step(step(name), {"APP": str(apps[fixture]), "DEPLOYMENT_TARGET": deployment})
            if (done.returncode == 0) != passing:
                problems.append(f"{name}, {fixture}: status {done.returncode}, expected "
                                f"{'success' if passing else 'failure'}\n{done.stdout}{done.stderr}")
    return apps["universal"]


def check_version(app):
    github_env = work / "github-env"
    github_env.write_text("")
    done = run_step(step("The app's version"), {"APP": str(app), "GITHUB_ENV": str(github_env)})
    names = (f"ARTIFACT=kavo-{version}-macos-universal\n"
             f"ZIP=kavo-{version}-macos-universal.zip\n")
    if done.returncode != 0 or github_env.read_text() != names:
        problems.append(f"the version step gave {github_env.read_text()!r}, not {names!r}: "
                        f"{done.stderr}")


def check_notarize(app):
    # The stand-in notarytool answers as NOTARY_ANSWER says and records every call.
    notary = work / "notary"
    write_tool(notary, "xcrun", """echo "$*" >>"$CALLS"
case "$1 $2" in
  "notarytool submit") [ "$NOTARY_ANSWER" = none ] && exit 1
    echo "{\\"id\\": \\"5a1e-77\\", \\"status\\": \\"$NOTARY_ANSWER\\", \\"message\\": \\"done\\"}"
    [ "$NOTARY_ANSWER" = Accepted ] ;;
  "notarytool log") echo '{"issues": [{"message": "The binary is not signed."}]}' ;;
  "stapler staple") ;;
  *) exit 64 ;;
esac
""")
    write_tool(notary, "ditto", 'echo "ditto $*" >>"$CALLS"\n')
    write_tool(notary, "spctl", 'echo "spctl $*" >>"$CALLS"\n')
    cases = [  # answer, status expected, a log asked for, stapled
        ("Accepted", 0, False, True),
        ("Invalid", 1, True, False),
        ("Rejected", 1, True, False),
        ("none", 1, False, False),
    ]
    for answer, status, logged, stapled in cases:
        calls = work / f"calls-{answer}"
        calls.write_text("")
        env = {"NOTARY_ANSWER": answer, "CALLS": str(calls), "RUNNER_TEMP": str(work),
               "NOTARY_APPLE_ID": "dev@example.com", "NOTARY_PASSWORD": "app-specific-secret",
               "NOTARY_TEAM_ID": "TEAM123456"}
        done = run_step(f'"{macos / "notarize.sh"}" "{app}"', env, path=notary)
        made = calls.read_text()
        if done.returncode != status:
            problems.append(f"notarization answered {answer}: status {done.returncode}, "
                            f"not {status}\n{done.stderr}")
        if ("notarytool log 5a1e-77" in made) != logged:
            problems.append(f"notarization answered {answer}: the log was "
                            f"{'not ' if logged else ''}asked for")
        if logged and "The binary is not signed." not in done.stderr:
            problems.append(f"notarization answered {answer}: the log is not printed")
        if ("stapler staple" in made) != stapled:
            problems.append(f"notarization answered {answer}: stapled is {not stapled}")
        if "app-specific-secret" in done.stdout + done.stderr:
            problems.append(f"notarization answered {answer}: the password is printed")


def drawn_capture(path, block=True):
    """A window's capture as a PNG: a dark background with a light block where digits are (or
    the background alone)."""
    width, height = 80, 60
    rows = b"".join(b"\0" + b"".join(b"\xe8\xe8\xec\xff" if block and 20 <= x < 50 and 15 <= y < 45
                                       else b"\x1b\x1b\x1f\xff" for x in range(width))
                    for y in range(height))

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body)))

    path.write_bytes(b"\x89PNG\r\n\x1a\n"
                     + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
                     + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))
    return path


def wait_gone(pid_file):
    """Whether the stand-in app named in pid_file has ended, within ten seconds."""
    if not pid_file.exists():
        return True
    pid = int(pid_file.read_text())
    deadline = time.monotonic() + 10
    while time.monotonic() < deadline:
        try:
            os.kill(pid, 0)
        except ProcessLookupError:
            return True
        time.sleep(0.05)
    os.kill(pid, 9)
    return False


def check_launch(universal):
    # The app: records its pid, and quits with QUIT_STATUS when terminated (as Quit ends it).
    app = work / "launch/kavo.app"
    write_tool(app / "Contents/MacOS", "kavo", """echo $$ >"$STATE/app.pid"
trap 'exit "$QUIT_STATUS"' TERM
while :; do sleep 0.05 & wait $!; done
""")
    desktop = work / "desktop"
    # Core Graphics knows the app's window once the app runs; System Events' click on Quit
    # terminates the process it names; the capture is the fixture, or fails.
    write_tool(desktop, "osascript", """script="$*"
pid=$(cat "$STATE/app.pid" 2>/dev/null) || exit 0
if [[ $script == *"-l JavaScript"* ]]; then
  [[ $script == *"castRefToObject"* && $script == *"kCGWindowOwnerPID === $pid "* ]] &&
    echo "4242 800x600"
elif [[ $script == *'System Events'* && $script == *'click menu item "Quit kavo"'* &&
        $script == *"unix id is $pid)"* ]]; then
  kill -TERM "$pid"
else
  exit 1
fi
""")
    write_tool(desktop, "screencapture", """[ "$*" = "-x -o -l 4242 $5" ] || exit 64
[ -n "$CAPTURE" ] && cp "$CAPTURE" "$5"
""")
    drawn_png = drawn_capture(work / "drawn.png")
    write_tool(desktop, "arch", '[ "$1" = -x86_64 ] || exit 64\nshift\nexec "$@"\n')
    blank = work / "blank.png"
    blank.write_bytes(drawn_capture(work / "blank-source.png", block=False).read_bytes())
    # The blank page is waited for as long as the check waits for a page (30 s).
    cases = [  # what is captured, the status Quit ends with, launcher, the check passes
        (drawn_png, "0", [], True),
        (drawn_png, "0", ["arch", "-x86_64"], True),
        (drawn_png, "3", [], False),
        (blank, "0", [], False),
        (None, "0", [], False),
    ]
    for capture, quit_status, launcher, passing in cases:
        state = work / f"state-{len(list(work.glob('state-*')))}"
        state.mkdir()
        env = {"STATE": str(state), "QUIT_STATUS": quit_status, "RUNNER_TEMP": str(state),
               "CAPTURE": str(capture or "")}
        command = " ".join([f'"{macos / "launch_check.sh"}"', f'"{app}"', *launcher])
        done = run_step(command, env, path=desktop)
        shown = capture.name if capture else "no capture"
        label = f"launch check, {shown}, Quit ending with {quit_status} {' '.join(launcher)}"
        if (done.returncode == 0) != passing:
            problems.append(f"{label}: status {done.returncode}\n{done.stdout}{done.stderr}")
        if not (state / "app.pid").exists():
            problems.append(f"{label}: the app was not started")
        if not wait_gone(state / "app.pid"):
            problems.append(f"{label}: the app outlived the check")


def main():
    deployment = yaml.safe_load(workflow.read_text())["jobs"]["build"]["env"]["DEPLOYMENT_TARGET"]
    try:
        universal = check_executable_steps(deployment)
        check_version(universal)
        check_notarize(universal)
        check_launch(universal)
    finally:
        shutil.rmtree(work, ignore_errors=True)
    for problem in problems:
        print(problem)
    print(f"the workflow's steps on stand-ins: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
