#!/usr/bin/env python3
"""Checks the macOS workflow as far as Linux can: it parses as YAML, each step's script is
valid bash, and it holds the steps the Mac build is proven by: the app configured for both
architectures at the deployment target CMake has, each architecture checked with lipo and
vtool, the executable's libraries with otool, the suites (the WebKit one started twice), a
launch of the app, and signing and notarization that run only with their secrets and say
so when skipped. That every suite it names is a target is cocoa_configure's check.

Usage: workflow_check.py <workflow> <deployment target>
"""

import subprocess
import sys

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
    need(step_with("otool -L", "/System/", "/usr/lib/"), "no otool check of the libraries")
    need(step_with("vtool -arch", "minos", "DEPLOYMENT_TARGET"),
         "no minimum system checked per architecture")
    need(step_with("for suite in $SUITES", "ORVIX_SECOND_START=1", "cocoa_webkit_tests"),
         "the suites or the WebKit suite's second start are not run")
    need(step_with("800x600", "to quit", "wait"), "no launch of the app that quits with 0")
    secrets = [s for s in steps if "SIGNING_CERTIFICATE" in str(s.get("if", ""))]
    need(any("codesign" in s["run"] and "--options runtime" in s["run"] for s in secrets),
         "no signing with the hardened runtime under its secrets")
    need(any("notarytool submit" in s["run"] for s in secrets),
         "no notarization under its secrets")
    need(any("==" in s["if"] and "skipped" in s["run"] for s in secrets),
         "nothing says that signing is skipped without the secrets")

    for problem in problems:
        print(problem)
    print(f"{len(steps)} steps, {len(scripts)} scripts: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
