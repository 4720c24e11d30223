#!/usr/bin/env python3
"""Remakes the README's pictures in a private X server: the main window and the Mario window
as the default palette shows them, and the five character windows side by side under a dark
palette."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from typical_edit import (COINS, COOKIES, EQUIPMENT, FROG_COINS, ITEMS, MARIO, MARIO_ROWS,  # noqa: E402
                          PARTY_AVAILABLE_FP, PARTY_FP, SPECIAL_ITEMS,
                          Session, make_state, put)

# Window title and its access key in the Characters menu, in the menu's order.
CHARACTERS = [("Mario", "m"), ("Mallow", "a"), ("Geneo", "g"), ("Bowser", "b"), ("ToadStool", "t")]
# Plausible numbers for the pictures, in the Mario window's order.
MARIO_VALUES = [9999, 30, 180, 210, 80, 99, 60, 120, 95, 65, 70]


def demo_state(path):
    data = bytearray(make_state(path))
    for field, value in [(COINS, 999), (FROG_COINS, 42), (COOKIES, 3)]:
        put(data, field, value)
    for (_, position, width), value in zip(MARIO_ROWS, MARIO_VALUES):
        put(data, (position, width), value)
    put(data, PARTY_FP, 80)
    put(data, PARTY_AVAILABLE_FP, 99)
    # A plausible inventory: a few items and the Waste Basket, two keys, spare gear, and
    # each character dressed.
    for start, ids in [(ITEMS, [0x60, 0x60, 0x63, 0x83, 0x6D, 0x79, 0xA0]), (SPECIAL_ITEMS, [0x7C, 0x80]),
                       (EQUIPMENT, [0x0E, 0x27, 0x4B, 0x2B])]:
        data[start - 1:start - 1 + len(ids)] = bytes(ids)
    for character, gear in enumerate([[0x18, 0x29, 0x4C], [0x11, 0x31, 0x4E], [0x0B, 0x30, 0x5B],
                                      [0x0F, 0x2C, 0x52], [0x06, 0x26, 0x4A]]):
        data[MARIO + 20 * character + 11:MARIO + 20 * character + 14] = bytes(gear)
    with open(path, "wb") as f:
        f.write(data)


def photograph(session, title, out):
    window = session.visible(title)[0]
    session.run(["import", "-frame", "-window", window, out])


def session_for(work, exe_dir, dark, language=None):
    session = Session(exe_dir, work, work)
    if dark:
        session.use_dark_palette()
    if language:
        session.env["LANG"] = language
        for name in ("LANGUAGE", "LC_ALL", "LC_MESSAGES"):
            session.env.pop(name, None)
    session.start()
    return session


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--out", required=True, help="folder for the pictures")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    work = tempfile.mkdtemp(prefix="velkarn-shots-")
    sessions = []
    try:
        exe_dir = os.path.join(work, "bin")
        os.makedirs(exe_dir)
        shutil.copy2(args.exe, os.path.join(exe_dir, "velkarn"))
        # The catalogs where the program looks for them, beside its folder, as installed.
        catalogs = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(args.exe))), "share", "velkarn")
        shutil.copytree(catalogs, os.path.join(work, "share", "velkarn"))
        state = os.path.join(work, "game.zst")
        demo_state(state)
        with open(os.path.join(exe_dir, "lastfile.cfg"), "wb") as f:
            f.write(state.encode() + b"\r\n")

        light = session_for(work, exe_dir, dark=False)
        sessions.append(light)
        photograph(light, "Velkarn by Zorvin", os.path.join(args.out, "main-window.png"))
        light.keys("alt+c", "m")
        light.wait_window("Mario")
        photograph(light, "Mario", os.path.join(args.out, "mario-window.png"))
        light.keys("Escape")
        light.wait_window("Velkarn by Zorvin")
        light.keys("alt+c", "i")
        light.wait_window("Inventory")
        photograph(light, "Inventory", os.path.join(args.out, "inventory-window.png"))
        light.close()

        german = session_for(work, exe_dir, dark=False, language="de_DE.UTF-8")
        sessions.append(german)
        photograph(german, "Velkarn by Zorvin", os.path.join(args.out, "main-window-de.png"))
        german.keys("alt+f", "m")  # &Figuren
        german.wait_window("Mario")
        photograph(german, "Mario", os.path.join(args.out, "mario-window-de.png"))
        german.close()

        dark = session_for(work, exe_dir, dark=True)
        sessions.append(dark)
        pictures = []
        for title, key in CHARACTERS:
            dark.keys("alt+c", key)
            dark.wait_window(title)
            pictures.append(os.path.join(work, title + ".png"))
            photograph(dark, title, pictures[-1])
            dark.keys("Escape")
            dark.wait_window("Velkarn by Zorvin")
        subprocess.run(["convert", *pictures, "-background", "#202020", "-splice", "8x0", "+append", "-chop", "8x0",
                        os.path.join(args.out, "characters-dark.png")], check=True)
        print("wrote main-window.png, mario-window.png, inventory-window.png, characters-dark.png and the German "
              "main-window-de.png and mario-window-de.png in " + args.out)
        return 0
    finally:
        for session in sessions:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
