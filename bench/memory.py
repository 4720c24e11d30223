#!/usr/bin/env python3
"""Peak memory (maximum resident set) of a session that opens every window, against a
bare Qt window that is shown and closed. Both run offscreen; medians of several runs.

    python3 bench/memory.py [BUILD_DIR] [RUNS]
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
work = tempfile.mkdtemp(prefix="velkarn-memory-")
state = os.path.join(work, "bench.zst")
rng = random.Random(5)
with open(state, "wb") as f:
    f.write(b"ZSNES Save State File V143\x1a\x8f" + bytes(rng.getrandbits(8) for _ in range(304_096 - 28)))
env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=work)


def peak_kib(command):
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(process.pid, 0)
    process.returncode = os.waitstatus_to_exitcode(status)
    if process.returncode != 0:
        raise SystemExit("%s failed" % command[0])
    return usage.ru_maxrss


try:
    session = [peak_kib([os.path.join(build, "bench", "velkarn_bench_session"), "--all-windows", state])
               for _ in range(runs)]
    bare = [peak_kib([os.path.join(build, "bench", "velkarn_bare_window"), "--quit-when-shown"]) for _ in range(runs)]
    s, b = statistics.median(session), statistics.median(bare)
    print("runs: %d each" % runs)
    print("Velkarn, every window opened: median %d KiB" % s)
    print("bare Qt window:               median %d KiB" % b)
    print("ratio: %.3f" % (s / b))
finally:
    shutil.rmtree(work, ignore_errors=True)
