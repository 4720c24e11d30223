#!/usr/bin/env python3
"""System calls that Save, Edit It! and Max HP/FP make on a state-sized file (backup on).

    python3 bench/syscalls.py [BUILD_DIR]

Runs bench/session.cpp under strace and counts, between its markers, the calls on the
state file and on its .bak copy.
"""
import os
import random
import re
import subprocess
import sys
import tempfile

build = sys.argv[1] if len(sys.argv) > 1 else "build"
session = os.path.join(build, "bench", "velkarn_bench_session")
work = tempfile.mkdtemp(prefix="velkarn-bench-")
state = os.path.join(work, "bench.zst")
rng = random.Random(5)
with open(state, "wb") as f:
    f.write(b"ZSNES Save State File V143\x1a\x8f" + bytes(rng.getrandbits(8) for _ in range(304_096 - 28)))

trace = os.path.join(work, "trace.txt")
env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
subprocess.run(["strace", "-f", "-y", "-o", trace, session, "--each-command", state], env=env, check=True,
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

call = re.compile(r"^\d+\s+(\w+)\((.*)\)\s+=\s+(-?\d+)")
commands = {"save": "Save", "edit": "Edit It!", "max": "Max HP/FP"}
rows = []
with open(trace) as f:
    lines = f.read().splitlines()
for key, name in commands.items():
    begin = next(i for i, l in enumerate(lines) if "velkarn-bench-mark/%s-begin" % key in l)
    end = next(i for i, l in enumerate(lines) if "velkarn-bench-mark/%s-end" % key in l)
    counts = {"open": 0, "close": 0, "read": 0, "read bytes": 0, "write": 0, "write bytes": 0, "copy": ""}
    for line in lines[begin + 1:end]:
        m = call.match(line)
        if not m or (state not in m.group(2)):
            continue
        fn, args, result = m.group(1), m.group(2), int(m.group(3))
        on_state = "<%s>" % state in args.split(",")[0] or args.startswith('AT_FDCWD') and '"%s"' % state in args
        if fn == "openat" and '"%s"' % state in args:
            counts["open"] += 1
            counts["copy opens"] = counts.get("copy opens", 0) + ("O_RDONLY" in args)
        elif fn == "close" and on_state:
            counts["close"] += 1
        elif fn in ("read", "pread64") and on_state:
            counts["read"] += 1
            counts["read bytes"] += max(result, 0)
        elif fn in ("write", "writev", "pwrite64") and on_state:
            counts["write"] += 1
            counts["write bytes"] += max(result, 0)
        elif fn in ("sendfile", "copy_file_range"):
            counts["copy"] = "%s, %d bytes" % (fn, result)
    rows.append((name, counts))

print("| command | opens (by the backup copy) | closes | reads (bytes) | writes (bytes) | backup copy |")
print("|---|---|---|---|---|---|")
for name, c in rows:
    print("| %s | %d (%d) | %d | %d (%d) | %d (%d) | %s |" % (name, c["open"], c.get("copy opens", 0), c["close"],
                                                          c["read"], c["read bytes"],
                                                     c["write"], c["write bytes"], c["copy"] or "none"))
subprocess.run(["rm", "-rf", work])
