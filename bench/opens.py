#!/usr/bin/env python3
"""How often each command opens the state file, on a bare ZSNES state and on a Snes9x gzip
state (backup on), and whether anything reads it again after a write, on the offscreen
platform and in a real X server (Xvfb) with a window manager (openbox), where windows are
activated as they open and close.

    python3 bench/opens.py [BUILD_DIR]

Runs bench/session.cpp (--each-command) and the command line under strace, and counts the
opens of the state itself between the session's markers; the backup's and the replacement's
own files are counted apart.
"""
import os
import random
import re
import shutil
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
session = os.path.join(build, "bench", "velkarn_bench_session")
velkarn = os.path.join(build, "app", "velkarn")
here = os.path.dirname(os.path.abspath(__file__))
fixtures = os.path.join(here, "..", "tests", "fixtures", "emulators")
work = tempfile.mkdtemp(prefix="velkarn-opens-")

COMMANDS = [("start", "start on the file, shown and activated"), ("load", "Load"), ("save", "Save"),
            ("window", "a character window"), ("edit", "Edit It!"), ("max", "Max HP/FP"),
            ("back", "closing it"), ("inventory", "the Inventory window"),
            ("inventory-edit", "the Inventory window's Edit It!"), ("inventory-back", "closing it"),
            ("restore", "Restore Backup"), ("about", "About"), ("about-back", "closing it")]
OPEN = re.compile(r'^\d+\s+openat\(AT_FDCWD, "([^"]+)", ([^)]*)\)\s+=\s+(-?\d+)')


def states():
    zsnes = os.path.join(work, "bare.zst")
    rng = random.Random(5)
    with open(zsnes, "wb") as f:
        f.write(b"ZSNES Save State File V143\x1a\x8f" + bytes(rng.getrandbits(8) for _ in range(304_096 - 28)))
    gzip = os.path.join(work, "packed.000")
    shutil.copy(os.path.join(fixtures, "snes9x_sa1.000"), gzip)
    return [("ZSNES (bare)", zsnes), ("Snes9x (gzip)", gzip)]


def opens(lines, state):
    """Opens of the state itself, of its .bak, and of other new files beside it."""
    counted = {"state": 0, "other": []}
    for line in lines:
        m = OPEN.match(line)
        if not m or int(m.group(3)) < 0:
            continue
        name = m.group(1)
        if name == state:
            counted["state"] += 1
        elif os.path.dirname(name) == os.path.dirname(state) and os.path.basename(state) in name:
            counted["other"].append(os.path.basename(name))
    return counted


def between(lines, key):
    begin = next(i for i, l in enumerate(lines) if "velkarn-bench-mark/%s-begin" % key in l)
    end = next(i for i, l in enumerate(lines) if "velkarn-bench-mark/%s-end" % key in l)
    return lines[begin + 1:end]


def traced(command, env=None):
    trace = os.path.join(work, "trace.txt")
    subprocess.run(["strace", "-f", "-e", "trace=openat,access", "-o", trace] + command, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    with open(trace) as f:
        return f.read().splitlines()


def displays():
    """The offscreen platform, then an X server of our own with openbox."""
    yield "offscreen", dict(os.environ, QT_QPA_PLATFORM="offscreen")
    if not (shutil.which("Xvfb") and shutil.which("openbox") and shutil.which("xdotool")):
        return
    sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
    from typical_edit import start_display, wait_for
    xvfb, display = start_display()
    env = dict(os.environ, DISPLAY=display)
    env.pop("QT_QPA_PLATFORM", None)
    wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        wait_for("the window manager", lambda: subprocess.run(["xdotool", "get_desktop"], env=env,
                                                              capture_output=True).returncode == 0)
        yield "Xvfb, openbox", env
    finally:
        wm.kill()
        xvfb.kill()


print("| platform | state | command | opens of the state | other files beside it |")
print("|---|---|---|---|---|")
for platform, env in displays():
    for label, state in states():
        lines = traced([session, "--each-command", state], env)
        for key, name in COMMANDS:
            c = opens(between(lines, key), state)
            print("| %s | %s | %s | %d | %s |" % (platform, label, name, c["state"], ", ".join(c["other"]) or "none"))
        if platform != "offscreen":
            continue
        for args, name in ((["--show"], "--show"), (["--set", "coins=5", "--set", "items=Mushroom"], "--set")):
            c = opens(traced([velkarn] + args + [state]), state)
            print("| %s | %s | %s | %d | %s |" % ("none", label, name, c["state"], ", ".join(c["other"]) or "none"))
shutil.rmtree(work)
