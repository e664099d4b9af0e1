#!/usr/bin/env python3
"""Checks the macOS workflow as far as Linux can: it parses as YAML, each step's script and each
script of .github/macos/ is valid bash, and it holds the steps the Mac build is proven by: the
app configured for both architectures at the deployment target CMake has, each architecture
checked with lipo and vtool, every slice's libraries with otool, the suites (the WebKit one
started twice), the launch check run natively and under Rosetta (a window of the app's found
through Core Graphics' answer made an object, a capture of it that must hold what the page drew,
Quit from the menu through System Events, the app ended by a trap whatever fails), signing with
the secrets or ad hoc without them, notarization with its log on a rejection, each skip saying
what was skipped, and the zip made after stapling, uploaded, and attached to a tag's release.
That every suite it names is a target is cocoa_configure's check; cocoa_workflow_steps runs the
steps that Linux has the tools for.

Usage: workflow_check.py <workflow> <deployment target>
"""

import subprocess
import sys
from pathlib import Path

import yaml

workflow, deployment = sys.argv[1], sys.argv[2]
problems = []


def need(condition, problem):
    if not condition:
        problems.append(problem)


def main():
    with open(workflow, encoding="utf-8") as text:
        document = yaml.safe_load(text)
    # YAML 1.1 reads the key "on" as true.
    need(document.get("on", document.get(True)) is not None, "no trigger")
    job = document["jobs"]["build"]
    need(str(job.get("runs-on", "")).startswith("macos-"), "the job runs on no Mac")
    env = job.get("env", {})
    need(env.get("DEPLOYMENT_TARGET") == deployment,
         f"DEPLOYMENT_TARGET is {env.get('DEPLOYMENT_TARGET')}, CMake's is {deployment}")
    need("cocoa_webkit_tests" in env.get("SUITES", "").split(), "no WebKit suite in SUITES")
    steps = job["steps"]
    scripts = {step.get("name", "?"): step["run"] for step in steps if "run" in step}
    for name, script in scripts.items():
        checked = subprocess.run(["bash", "-n"], input=script, capture_output=True, text=True)
        need(checked.returncode == 0, f"{name}: not valid bash: {checked.stderr.strip()}")

    def step_with(*words):
        return [s for s in steps if all(w in s.get("run", "") for w in words)]

    need(step_with('CMAKE_OSX_ARCHITECTURES="arm64;x86_64"', "DEPLOYMENT_TARGET"),
         "the app is not configured for both architectures at the deployment target")
    need(step_with("lipo -archs", "arm64", "x86_64"), "no lipo check of both architectures")
    need(step_with("otool -arch all -L", "/System/", "/usr/lib/"),
         "no otool check of every slice's libraries")
    need(step_with("vtool -arch", "minos", "DEPLOYMENT_TARGET"),
         "no minimum system checked per architecture")
    need(step_with("for suite in $SUITES", "ORVIX_SECOND_START=1", "cocoa_webkit_tests"),
         "the suites or the WebKit suite's second start are not run")
    names = [step.get("name", "?") for step in steps]

    def at(*words):
        """The place of the first step whose script or action holds every word, or None."""
        for place, step in enumerate(steps):
            if all(w in step.get("run", "") + step.get("uses", "") for w in words):
                return place
        return None

    macos = Path(workflow).resolve().parent.parent / "macos"
    for script in sorted(macos.glob("*.sh")):
        checked = subprocess.run(["bash", "-n", str(script)], capture_output=True, text=True)
        need(checked.returncode == 0, f"{script.name}: not valid bash: {checked.stderr.strip()}")
    launch = (macos / "launch_check.sh").read_text() if (macos / "launch_check.sh").exists() else ""
    native = at("launch_check.sh", '"$APP"')
    rosetta = at("launch_check.sh", "arch -x86_64")
    need(native is not None and rosetta is not None and native != rosetta,
         "the launch check does not run both natively and under arch -x86_64")
    need(at("softwareupdate --install-rosetta", "--agree-to-license") is not None,
         "Rosetta is not installed where the image lacks it")
    for words, problem in [
        (["castRefToObject", "deepUnwrap"], "Core Graphics' answer is not made an object"),
        (["screencapture -x", "-l", "window_drawn.py"], "no capture of the window is read"),
        (["800x600"], "the window's size is not checked"),
        (['System Events', 'click menu item \\"Quit kavo\\"'],
         "the app is not quit from its menu through System Events"),
        (["trap ", "kill"], "no trap ends the app when a step fails"),
        (["wait \"$pid\"", '[ "$status" -eq 0 ]'], "the exit status is not checked"),
    ]:
        need(all(w in launch for w in words), f"launch_check.sh: {problem}")
    if "castRefToObject" in launch and "deepUnwrap" in launch:
        need(launch.index("castRefToObject") < launch.index("deepUnwrap"),
             "launch_check.sh: the answer is unwrapped before it is made an object")
    notarize = macos / "notarize.sh"
    need(notarize.exists() and "notarytool log" in notarize.read_text(),
         "a rejected notarization does not print its log")

    secrets = [s for s in steps if "SIGNING_CERTIFICATE" in str(s.get("if", ""))]
    need(any("codesign" in s.get("run", "") and "--options runtime" in s.get("run", "")
             for s in secrets if "!=" in s["if"]),
         "no signing with the hardened runtime under its secrets")
    need(any("codesign --force --sign -" in s.get("run", "") and "Signing skipped" in s["run"]
             for s in secrets if "==" in s["if"]),
         "without the secrets the app is not signed ad hoc, or the skip is not said")
    need(any("notarize.sh" in s.get("run", "") for s in secrets if "!=" in s["if"]),
         "no notarization under its secrets")
    need(any("Notarization skipped" in s.get("run", "") for s in secrets if "==" in s["if"]),
         "nothing says that notarization is skipped")
    need(step_with("codesign --verify", "--arch"), "the signature of each slice is not read")

    staple, zipped = at("notarize.sh"), at("ditto -c -k --keepParent")
    upload = at("actions/upload-artifact")
    need(notarize.exists() and "stapler staple" in notarize.read_text(), "nothing is stapled")
    need(None not in (staple, zipped, upload) and staple < zipped < upload,
         f"the zip is not made after stapling and then uploaded (steps {staple}, {zipped}, "
         f"{upload})")
    if upload is not None:
        upload_step = steps[upload]
        need(upload_step.get("with", {}).get("path") == "${{ env.ZIP }}",
             "the upload is not the zip")
        need(upload_step.get("with", {}).get("name") == "${{ env.ARTIFACT }}",
             "the artifact is not named with the version and macos-universal")
    need(step_with("ZIP=kavo-$version-macos-universal.zip", "CFBundleShortVersionString"),
         "the zip is not named with the version and macos-universal")
    release = at("gh release upload", "$ZIP")
    need(release is not None and "refs/tags/v" in str(steps[release].get("if", "")),
         "a tag v* does not get the zip in its release")
    need(len(names) == len(set(names)), "two steps have the same name")

    for problem in problems:
        print(problem)
    print(f"{len(steps)} steps, {len(scripts)} scripts: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
