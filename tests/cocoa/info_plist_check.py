#!/usr/bin/env python3
"""Reads the bundle's Info.plist, expanded as CMake expands it for kavo.app, as a property list
and checks what the bundle's build and macOS read of it: every value filled in, the executable,
name, identifier and versions as the build gives them, and the oldest macOS as the deployment
target.

Usage: info_plist_check.py <Info.plist> <executable> <identifier> <version> <deployment target>
"""

import plistlib
import sys

path, executable, identifier, version, target = sys.argv[1:6]
with open(path, "rb") as file:
    try:
        plist = plistlib.load(file, fmt=plistlib.FMT_XML)
    except Exception as error:  # the parser's own errors differ by kind of fault
        sys.exit(f"{path} is not a property list: {error}")

expected = {
    "CFBundleExecutable": executable,
    "CFBundleName": executable,
    "CFBundleIdentifier": identifier,
    "CFBundleShortVersionString": version,
    "CFBundleVersion": version,
    "LSMinimumSystemVersion": target,
    "CFBundlePackageType": "APPL",
    "NSPrincipalClass": "NSApplication",
    "NSHighResolutionCapable": True,
}
problems = [f"{key} is {plist.get(key)!r}, not {value!r}"
            for key, value in expected.items() if plist.get(key) != value]
problems += [f"{key} is {value!r}" for key, value in plist.items()
             if isinstance(value, str) and (not value or "${" in value or "@" in value)]
for problem in problems:
    print(problem)
print(f"{len(plist)} keys: {len(problems)} problem(s)")
sys.exit(1 if problems else 0)
