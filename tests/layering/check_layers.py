#!/usr/bin/env python3
"""Every include of our own headers follows the allowed links between the folders, and
between the core's own folders; the core has no Qt in it. The folders share one include
root, so a wrong include would otherwise compile. Each quoted include is resolved as the
compiler does (beside the including file first, then from the root), so a relative include
is checked like any other."""
import os
import re
import sys
import tempfile

# Each folder and the folders it may include from. A folder named here may include from
# every folder below it in the tree too ("savestate" reaches savestate/formats).
ALLOWED = {
    # The entry also sets the core's catalog (savestate/words) for the person's language.
    "app": {"mainwindow", "commandline", "toolkit", "savestate/words"},
    "mainwindow": {"editors", "presentation", "toolkit", "savestate"},
    # The command line: the core, and the toolkit's path helpers, words and images (for the
    # thumbnailer's PNG): nothing of its widgets.
    "commandline": {"savestate", "toolkit/paths.h", "toolkit/words.h", "toolkit/pictures.h"},
    "editors": {"presentation", "toolkit", "savestate"},
    "presentation": {"toolkit"},
    "toolkit": set(),
    # The browser page's glue reaches the core and nothing else of ours.
    "web": {"savestate"},
    # The core, from the bottom: what the game keeps; the failures; files; the formats; on
    # top the open-file model and its commands.
    # Beneath them all, the words a person reads, looked up in the catalog of their language.
    "savestate/words": set(),
    "savestate/game": {"savestate/words"},
    "savestate/faults": {"savestate/game", "savestate/words"},
    "savestate/files": {"savestate/game", "savestate/faults", "savestate/words"},
    "savestate/formats": {"savestate/game", "savestate/faults", "savestate/files", "savestate/words"},
    "savestate": {"savestate/game", "savestate/faults", "savestate/files", "savestate/formats", "savestate/words"},
}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)


def unit_of(relative):
    """The most specific folder of the table that holds the file."""
    best = None
    for folder in ALLOWED:
        if relative == folder or relative.startswith(folder + "/"):
            if best is None or len(folder) > len(best):
                best = folder
    return best


def may_use(source, target, target_file=None):
    """A link may name a folder, or one file of a folder (the command line takes only the
    toolkit's path helpers)."""
    if target == source:
        return True
    return any(target == allowed or target.startswith(allowed + "/") or target_file == allowed
               for allowed in ALLOWED[source])


def resolve(root, including, header):
    for base in (os.path.dirname(including), root):
        candidate = os.path.normpath(os.path.join(base, header))
        if os.path.isfile(candidate):
            return os.path.relpath(candidate, root)
    return None


def violations(root):
    found = []
    seen = set()
    for folder in ALLOWED:
        for where, _, files in os.walk(os.path.join(root, folder)):
            for name in files:
                path = os.path.join(where, name)
                if not name.endswith((".h", ".cpp")) or path in seen:
                    continue
                seen.add(path)
                shown = os.path.relpath(path, root)
                source = unit_of(shown)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                for bracket, header in INCLUDE.findall(text):
                    if source.startswith("savestate") and bracket == "<" and header.startswith("Q"):
                        found.append("%s includes <%s>: the core has no Qt in it" % (shown, header))
                    if bracket != '"':
                        continue
                    target_file = resolve(root, path, header)
                    if target_file is None:
                        found.append("%s includes \"%s\", which is no file of ours" % (shown, header))
                        continue
                    target = unit_of(target_file)
                    if target is not None and not may_use(source, target, target_file):
                        found.append("%s includes \"%s\" (%s): %s may not use %s"
                                     % (shown, header, target_file, source, target))
    return found


def self_test():
    """The check itself must catch a toolkit header reaching up into the main window, Qt in
    the core, a format reaching up to the open-file model by a relative include and the
    command line reaching a toolkit file it may not use, and pass a format's relative
    include of its neighbour and the command line's of the path helpers."""
    files = {
        "mainwindow/mainwindow.h": "#pragma once\n",
        "toolkit/bad.h": '#pragma once\n#include "mainwindow/mainwindow.h"\n',
        "savestate/bad.cpp": "#include <QString>\n",
        "savestate/openstate.h": "#pragma once\n",
        "savestate/formats/format.h": "#pragma once\n",
        "savestate/formats/bad.cpp": '#include "format.h"\n#include "../openstate.h"\n',
        "savestate/game/fieldmap.h": "#pragma once\n",
        "savestate/formats/good.cpp": '#include "format.h"\n#include "savestate/game/fieldmap.h"\n',
        "toolkit/paths.h": "#pragma once\n",
        "toolkit/twips.h": "#pragma once\n",
        "commandline/good.cpp": '#include "toolkit/paths.h"\n',
        "commandline/bad.cpp": '#include "toolkit/twips.h"\n',
    }
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(name)), exist_ok=True)
            with open(os.path.join(root, name), "w") as f:
                f.write(text)
        found = violations(root)
        return len(found) == 4 and any("savestate/formats/bad.cpp" in line for line in found) and \
            any("commandline/bad.cpp" in line for line in found)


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
