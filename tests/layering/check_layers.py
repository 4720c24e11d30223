#!/usr/bin/env python3
"""Every include of our own headers follows the allowed links between the folders; the
core has no Qt in it. The folders share one include root, so a wrong include would
otherwise compile."""
import os
import re
import sys
import tempfile

ALLOWED = {
    "app": {"mainwindow", "toolkit"},
    "mainwindow": {"editors", "presentation", "toolkit", "savestate"},
    "editors": {"presentation", "toolkit", "savestate"},
    "presentation": {"toolkit"},
    "toolkit": set(),
    "savestate": set(),
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def violations(root):
    found = []
    for folder, allowed in ALLOWED.items():
        for where, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(where, name)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for bracket, header in INCLUDE.findall(text):
                    shown = os.path.relpath(path, root)
                    if folder == "savestate" and bracket == "<" and header.startswith("Q"):
                        found.append("%s includes <%s>: the core has no Qt in it" % (shown, header))
                    if bracket != '"' or "/" not in header:
                        continue
                    target = header.split("/", 1)[0]
                    if target in ALLOWED and target != folder and target not in allowed:
                        found.append("%s includes \"%s\": %s may not use %s" % (shown, header, folder, target))
    return found


def self_test():
    """The check itself must catch a toolkit header reaching up into the main window."""
    with tempfile.TemporaryDirectory() as root:
        for folder in ALLOWED:
            os.makedirs(os.path.join(root, folder))
        with open(os.path.join(root, "toolkit", "bad.h"), "w") as f:
            f.write('#pragma once\n#include "mainwindow/form1.h"\n')
        with open(os.path.join(root, "savestate", "bad.cpp"), "w") as f:
            f.write('#include <QString>\n')
        return len(violations(root)) == 2


def main():
    if not self_test():
        print("layering: the check misses a wrong include")
        return 1
    root = sys.argv[1]
    found = violations(root)
    for line in found:
        print(line)
    if found:
        return 1
    print("layering: every include follows the allowed links")
    return 0


if __name__ == "__main__":
    sys.exit(main())
