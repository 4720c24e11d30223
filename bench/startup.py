#!/usr/bin/env python3
"""Cold start to the first shown main window, Velkarn against a bare Qt window of the
same size, in a real X server (Xvfb + openbox). Runs alternate; medians and their ratio.

    python3 bench/startup.py [BUILD_DIR] [RUNS]
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 9
work = tempfile.mkdtemp(prefix="velkarn-startup-")
# Velkarn runs from a folder of its own with a remembered state file, as a user has it.
shutil.copy2(os.path.join(build, "app", "velkarn"), work)
state = os.path.join(work, "bench.zst")
rng = random.Random(5)
with open(state, "wb") as f:
    f.write(b"ZSNES Save State File V143\x1a\x8f" + bytes(rng.getrandbits(8) for _ in range(304_096 - 28)))
with open(os.path.join(work, "lastfile.cfg"), "wb") as f:
    f.write(state.encode() + b"\r\n")

env = dict(os.environ)
env.pop("QT_QPA_PLATFORM", None)
env["XDG_RUNTIME_DIR"] = work
read_end, write_end = os.pipe()
xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                        pass_fds=[write_end], stderr=subprocess.DEVNULL)
os.close(write_end)
env["DISPLAY"] = ":" + os.read(read_end, 16).decode().strip()
wm = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
while subprocess.run(["xdotool", "get_desktop"], env=env, capture_output=True).returncode != 0:
    time.sleep(0.05)  # until the window manager runs


def shown_after(command, title):
    start = time.perf_counter()
    app = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while time.perf_counter() - start < 20:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], env=env,
                                   capture_output=True).returncode == 0
            if found:
                return time.perf_counter() - start
        raise SystemExit("no window titled " + title)
    finally:
        app.kill()
        app.wait()


try:
    velkarn, bare = [], []
    for _ in range(runs):
        velkarn.append(shown_after([os.path.join(work, "velkarn")], "Velkarn by Zorvin"))
        bare.append(shown_after([os.path.join(build, "bench", "velkarn_bare_window")], "Bare window"))
    v, b = statistics.median(velkarn), statistics.median(bare)
    print("runs: %d each, alternating" % runs)
    print("Velkarn main window shown: median %.1f ms" % (v * 1000))
    print("bare Qt window shown:      median %.1f ms" % (b * 1000))
    print("ratio: %.3f" % (v / b))
finally:
    wm.kill()
    xvfb.kill()
    shutil.rmtree(work, ignore_errors=True)
