#!/usr/bin/env python3
"""The file manager's thumbnailer, as GNOME runs it: the Exec line of the .thumbnailer file,
with no display, as an unprivileged user, on a renamed copy of a state in a read-only folder.
It writes a PNG of the state's picture (green at the left, red above, blue below) no larger
than the size asked, reads and writes nothing else, and answers within 0.25 s of processor
time and 64 MiB. A state without a picture and a text file exit 3 and write nothing.
    thumbnailer.py THUMBNAILER VELKARN FIXTURES"""
import os
import resource
import shlex
import shutil
import stat
import struct
import subprocess
import sys
import tempfile
import zlib

UNPRIVILEGED = 65534  # nobody / nogroup


def entry(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        lines = [line.strip() for line in f if line.strip()]
    assert lines[0] == "[Thumbnailer Entry]", lines[0]
    for line in lines[1:]:
        key, _, value = line.partition("=")
        keys[key] = value
    return keys


def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG, read apart from Qt."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, header = 8, b"", None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, header
    channels = 3 if colour == 2 else 4
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def run(exec_line, velkarn, output, size, state, home):
    words = shlex.split(exec_line)
    assert words[0] == "velkarn", exec_line
    command = [velkarn] + [{"%o": output, "%s": str(size), "%i": state}.get(w, w) for w in words[1:]]
    env = {"PATH": "/usr/bin:/bin", "HOME": home, "LANG": "C.UTF-8"}
    drop = {}
    if os.geteuid() == 0:
        # As root a read-only folder takes writes all the same: the thumbnailer runs as a user.
        drop = {"user": UNPRIVILEGED, "group": UNPRIVILEGED, "extra_groups": []}
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    done = subprocess.run(command, env=env, capture_output=True, timeout=30, **drop)
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    # The largest child so far stands for this one's memory: none before it may exceed it either.
    seconds = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
    return done.returncode, done.stderr.decode(), (seconds, after.ru_maxrss)


def main():
    thumbnailer, velkarn, fixtures = sys.argv[1:4]
    keys = entry(thumbnailer)
    faults = []
    if keys.get("Exec") != "velkarn --thumbnail %o --size %s %i":
        faults.append(f"Exec is {keys.get('Exec')!r}")
    if keys.get("TryExec") != "velkarn":
        faults.append(f"TryExec is {keys.get('TryExec')!r}")
    for kind in ("application/x-snes9x-compressed-savestate", "application/x-bsnes-state-archive",
                 "application/x-bsnes-savestate", "application/x-mesen-savestate", "application/x-mednafen-savestate"):
        if kind not in keys.get("MimeType", "").split(";"):
            faults.append(f"MimeType lacks {kind}")

    with tempfile.TemporaryDirectory() as work:
        os.chmod(work, 0o755)
        # The program where the unprivileged user can run it, whatever folder the build is in
        # (a checkout under /root is closed to others). It speaks English here: no catalogs.
        os.mkdir(os.path.join(work, "bin"))
        velkarn = shutil.copy2(velkarn, os.path.join(work, "bin", "velkarn"))
        os.chmod(velkarn, 0o755)
        sealed, out, home = (os.path.join(work, name) for name in ("sealed", "out", "home"))
        for folder in (sealed, out, home):
            os.mkdir(folder)
        if os.geteuid() == 0:
            for folder in (out, home):
                os.chown(folder, UNPRIVILEGED, UNPRIVILEGED)
        cases = {
            "renamed-state": os.path.join(fixtures, "pictures", "snes9x_sa1_picture.000"),
            "no-picture": os.path.join(fixtures, "emulators", "snes9x_sa1_noshot.000"),
            "notes.txt": os.path.join(fixtures, "pictures", "README.md"),
        }
        for name, source in cases.items():
            with open(source, "rb") as f, open(os.path.join(sealed, name), "wb") as t:
                t.write(f.read())
            os.chmod(os.path.join(sealed, name), 0o444)
        os.chmod(sealed, stat.S_IRUSR | stat.S_IXUSR | stat.S_IRGRP | stat.S_IXGRP | stat.S_IROTH | stat.S_IXOTH)
        sealed_before = sorted(os.listdir(sealed))

        for size, width, height in ((128, 128, 112), (256, 256, 224), (1024, 256, 224)):
            output = os.path.join(out, f"thumb-{size}.png")
            code, err, usage = run(keys["Exec"], velkarn, output, size, os.path.join(sealed, "renamed-state"), home)
            if code != 0:
                faults.append(f"size {size}: exit {code}: {err}")
                continue
            w, h, rows = png_pixels(open(output, "rb").read())
            if (w, h) != (width, height):
                faults.append(f"size {size}: {w}x{h}, not {width}x{height}")
                continue
            for x, y, colour, name in ((2, h // 2, (0, 255, 0), "green at the left"),
                                       (w - 3, 2, (255, 0, 0), "red top right"),
                                       (w - 3, h - 3, (0, 0, 255), "blue bottom right")):
                if rows[y][x] != colour:
                    faults.append(f"size {size}: {rows[y][x]} at {x},{y}, not {name}")
            seconds, most = usage
            if seconds > 0.25:
                faults.append(f"size {size}: {seconds:.3f} s of processor time")
            if most > 64 * 1024:
                faults.append(f"size {size}: {most} KiB at most")

        for name in ("no-picture", "notes.txt"):
            output = os.path.join(out, f"{name}.png")
            code, err, _ = run(keys["Exec"], velkarn, output, 128, os.path.join(sealed, name), home)
            if code != 3 or os.path.exists(output):
                faults.append(f"{name}: exit {code}, output {'written' if os.path.exists(output) else 'absent'}: {err}")
            elif not err.strip():
                faults.append(f"{name}: refused without a word")

        if sorted(os.listdir(sealed)) != sealed_before:
            faults.append(f"the state's folder changed: {sorted(os.listdir(sealed))}")
        if os.listdir(home):
            faults.append(f"the home folder holds {os.listdir(home)}")
        expected = {f"thumb-{size}.png" for size in (128, 256, 1024)}
        if set(os.listdir(out)) != expected:
            faults.append(f"the output folder holds {sorted(os.listdir(out))}")
        os.chmod(sealed, 0o755)

    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
