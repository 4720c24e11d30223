#!/usr/bin/env python3
"""The typical edit, end to end, in a real X server with a window manager.

Drives the built program only through the keyboard (xdotool), reads what its boxes and
message boxes show through the clipboard (xclip), and checks the state file with its own
reader, never the program's code. On failure, the screenshots of every step are kept in
the folder given by --shots.
"""
import argparse
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HEADER = b"ZSNES Save State File V143" + bytes([0x1A, 0x8F])
STATE_SIZE = 304_096

# Positions count from 1, as the program's own field map does.
COINS, PARTY_FP, PARTY_AVAILABLE_FP, FROG_COINS, COOKIES = (132291, 2), (132293, 1), (132294, 1), (132295, 2), (282125, 1)
MARIO = 132116
# The inventory: 30 spare gear, 30 items, 15 special items (7F:F864, 7F:F882, 7F:F8A0); the
# gear a character wears at block + 12 to + 14; two hints of a state saved mid-battle.
EQUIPMENT, ITEMS, SPECIAL_ITEMS = 132216, 132246, 132276
BATTLE_HINT, MODE_HINT = (15413, 1), (3103, 1)
# The Mario window's rows, top to bottom: (label, position, width). Magic Defense is
# byte 9 of a block and Magic Power byte 8.
MARIO_ROWS = [
    ("Mario Experience", MARIO + 10, 2),
    ("Mario Level", MARIO + 0, 1),
    ("Mario HP", MARIO + 1, 2),
    ("Mario Available HP", MARIO + 3, 2),
    ("Mario FP", PARTY_FP[0], 1),
    ("Mario Available FP", PARTY_AVAILABLE_FP[0], 1),
    ("Mario Agility", MARIO + 5, 1),
    ("Mario Attack", MARIO + 6, 1),
    ("Mario Defense", MARIO + 7, 1),
    ("Mario Magic Defense", MARIO + 9, 1),
    ("Mario Magic Power", MARIO + 8, 1),
]
ATTACK_ROW, DEFENSE_ROW = 7, 8
BOUND = 15.0  # seconds any one thing may take to show up
# The window manager starts once, and on a machine loaded by builds beside the suite it may
# take longer than anything after it: as long as the test's own limit (180 s) leaves room for.
WM_BOUND = 90.0
SKIPPED = 77  # CTest's SKIP_RETURN_CODE for this test


class Failure(Exception):
    pass


def put(data, field, value):
    position, width = field
    data[position - 1:position - 1 + width] = (value & (0xFFFF if width == 2 else 0xFF)).to_bytes(width, "little")


def get(data, field):
    position, width = field
    raw = int.from_bytes(data[position - 1:position - 1 + width], "little")
    return raw - 0x10000 if width == 2 and raw >= 0x8000 else raw


def make_state(path):
    rng = random.Random(20261212)
    data = bytearray(HEADER + bytes(rng.getrandbits(8) for _ in range(STATE_SIZE - len(HEADER))))
    put(data, COINS, 999)
    put(data, FROG_COINS, -7)
    put(data, COOKIES, 42)
    values = [-25536, 12, 12, 40, 5, 30, 18, 20, 22, 24, 26]
    for (_, position, width), value in zip(MARIO_ROWS, values):
        put(data, (position, width), value)
    # A Mushroom and nothing else in the pockets; Mario in Hammer and Shirt; every other
    # character dressed in nothing; the game walking the field.
    data[EQUIPMENT - 1:SPECIAL_ITEMS - 1 + 15] = bytes([0xFF]) * (30 + 30 + 15)
    data[ITEMS - 1] = 0x60
    for character in range(5):
        data[MARIO + 20 * character + 11:MARIO + 20 * character + 14] = bytes([0xFF, 0xFF, 0xFF])
    data[MARIO + 11:MARIO + 13] = bytes([0x05, 0x25])
    put(data, BATTLE_HINT, 0)
    put(data, MODE_HINT, 0xC0)
    with open(path, "wb") as f:
        f.write(data)
    return bytes(data)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def changed(before, after):
    assert len(before) == len(after), "the file changed its length"
    return [i + 1 for i, (a, b) in enumerate(zip(before, after)) if a != b]


def wait_for(what, test, bound=BOUND):
    deadline = time.monotonic() + bound
    # Most answers come within a few milliseconds: ask again soon at first, then every 50 ms.
    pause = 0.005
    while time.monotonic() < deadline:
        result = test()
        if result:
            return result
        time.sleep(pause)
        pause = min(pause * 2, 0.05)
    raise Failure("timed out waiting for " + what)


def start_display():
    """An X server of the test's own, on the first free display, which it names itself."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            pass_fds=[write_end], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    deadline = time.monotonic() + BOUND
    while not number.endswith(b"\n") and time.monotonic() < deadline:
        chunk = os.read(read_end, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_end)
    if not number.strip():
        xvfb.kill()
        raise Failure("Xvfb did not start")
    return xvfb, ":" + number.decode().strip()


class Session:
    def __init__(self, exe_dir, shots, elsewhere):
        self.exe_dir = exe_dir
        # Started from another folder, as a desktop starts it: the program must find its
        # record beside itself, not in the working folder.
        self.elsewhere = elsewhere
        self.shots = shots
        self.shot_number = 0
        self.processes = []
        self.env = dict(os.environ)
        self.env.pop("QT_QPA_PLATFORM", None)
        self.env["XDG_RUNTIME_DIR"] = tempfile.mkdtemp(prefix="velkarn-e2e-run-")
        os.chmod(self.env["XDG_RUNTIME_DIR"], 0o700)
        self.env["XDG_CONFIG_HOME"] = os.path.join(self.env["XDG_RUNTIME_DIR"], "config")
        xvfb, self.env["DISPLAY"] = start_display()
        self.processes.append(xvfb)
        self.processes.append(subprocess.Popen(["openbox"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL))
        # The current-desktop hint exists only once the window manager runs; a window mapped
        # before that would never be given the keyboard.
        wait_for("the window manager", lambda: self.run(["xdotool", "get_desktop"], check=False) is not None,
                 bound=WM_BOUND)
        self.app = None

    def use_dark_palette(self):
        """Programs started from now on get a dark palette from qt6ct, as on many desktops;
        qt6ct's key scheme also binds nothing to the standard Quit key."""
        config = os.path.join(self.env["XDG_CONFIG_HOME"], "qt6ct")
        os.makedirs(config, exist_ok=True)
        with open(os.path.join(config, "qt6ct.conf"), "w") as f:
            f.write("[Appearance]\ncolor_scheme_path=/usr/share/qt6ct/colors/darker.conf\ncustom_palette=true\n"
                    "style=Fusion\n")
        self.env["QT_QPA_PLATFORMTHEME"] = "qt6ct"

    def run(self, command, check=True):
        result = subprocess.run(command, env=self.env, capture_output=True, text=True, timeout=BOUND)
        if check and result.returncode != 0:
            raise Failure(" ".join(command) + " failed: " + result.stderr.strip())
        return result.stdout if result.returncode == 0 else None

    def shot(self, step):
        self.shot_number += 1
        target = os.path.join(self.shots, "%02d-%s.png" % (self.shot_number, step))
        subprocess.run(["import", "-window", "root", target], env=self.env, capture_output=True, timeout=BOUND)

    def start(self):
        self.app = subprocess.Popen([os.path.join(self.exe_dir, "velkarn")], env=self.env, cwd=self.elsewhere,
                                    stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(self.app)
        self.wait_window("Velkarn by Zorvin")

    def visible(self, title):
        out = self.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title], check=False)
        return out.split() if out else []

    def active_title(self):
        window = self.run(["xdotool", "getactivewindow"], check=False)
        # The active window may close between the two calls (a message box as it is answered).
        name = self.run(["xdotool", "getwindowname", window.strip()], check=False) if window else None
        return name.strip() if name else ""

    def focused(self):
        out = self.run(["xdotool", "getwindowfocus"], check=False)
        return out.strip() if out else ""

    def wait_window(self, title):
        def active():
            windows = self.visible(title)
            if windows and self.active_title() != title:
                self.run(["xdotool", "windowactivate", windows[0]], check=False)
            return windows and self.active_title() == title
        wait_for("a window titled " + title, active)
        # Keys go where the X server's input focus is; once it is on the window, every later
        # key event reaches the program after its focus event.
        wait_for("the keyboard focus on " + title, lambda: self.focused() in self.visible(title))

    def keys(self, *names):
        for name in names:
            self.run(["xdotool", "key", "--clearmodifiers", name])

    def type(self, text):
        self.keys("ctrl+a", "BackSpace")
        self.run(["xdotool", "type", "--delay", "30", "--", text])

    def clipboard(self):
        return self.run(["xclip", "-selection", "clipboard", "-o"], check=False)

    def copied_after(self, *keys):
        """What the clipboard holds once the keys are pressed; a sentinel put there first
        tells a stale clipboard from the program's answer."""
        sentinel = "velkarn-e2e-%f" % time.monotonic()
        holder = subprocess.Popen(["xclip", "-selection", "clipboard", "-i"], env=self.env, stdin=subprocess.PIPE,
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.processes.append(holder)
        holder.stdin.write(sentinel.encode())
        holder.stdin.close()
        wait_for("the clipboard sentinel", lambda: self.clipboard() == sentinel)
        self.keys(*keys)
        return wait_for("the copied text", lambda: (lambda t: t if t is not None and t != sentinel else None)(
            self.clipboard()))

    def copy_box(self):
        return self.copied_after("ctrl+a", "ctrl+c")

    def message(self):
        """Reads the message box on screen and presses OK."""
        self.wait_window("Velkarn")
        text = self.copied_after("ctrl+c")
        self.keys("Return")
        wait_for("the message box to go", lambda: not self.visible("Velkarn"))
        return text

    def close(self):
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=5)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        shutil.rmtree(self.env["XDG_RUNTIME_DIR"], ignore_errors=True)


def check(condition, what):
    if not condition:
        raise Failure(what)


def read_boxes(session, count):
    """Reads `count` boxes from the focused one on, moving with Tab."""
    values = []
    for i in range(count):
        if i:
            session.keys("Tab")
        values.append(session.copy_box())
    return values


def retype_attack(session, text):
    """From Max HP/FP in the Mario window: types into Attack, presses Edit It! and reads
    the message it gives."""
    for _ in range(4):
        session.keys("shift+Tab")  # Max HP/FP -> Text11 -> Text10 -> Text9 -> Text8
    session.type(text)
    session.keys("Tab", "Tab", "Tab", "Tab", "Tab", "space")  # Text9..11, Max HP/FP, Edit It!
    return session.message()


def scenario(session, exe_dir, state):
    original = make_state(state)
    with open(os.path.join(exe_dir, "lastfile.cfg"), "wb") as f:
        f.write(state.encode() + b"\r\n")
    # Another slot, made current once before: Open Recent lists it.
    other = os.path.join(os.path.dirname(exe_dir), "other slot.zst")
    other_bytes = bytearray(make_state(other))
    put(other_bytes, COINS, 555)
    with open(other, "wb") as f:
        f.write(other_bytes)
    recent = os.path.join(session.env["XDG_CONFIG_HOME"], "velkarn")
    os.makedirs(recent, exist_ok=True)
    with open(os.path.join(recent, "recent.conf"), "w") as f:
        f.write("[recent]\nfiles=%s\n" % other)

    # Start: the remembered file's totals.
    session.start()
    session.shot("started")
    totals = read_boxes(session, 3)
    check(totals == ["999", "-7", "42"], "totals shown at start: %r" % totals)

    # Coins, Enter (Save): exactly the two coin bytes may change.
    session.keys("shift+Tab", "shift+Tab")
    session.type("-2")
    session.keys("Return")
    wait_for("the coins to be saved", lambda: get(read(state), COINS) == -2)
    after_save = read(state)
    check(changed(original, after_save) == [132291, 132292], "Save changed %r" % changed(original, after_save))
    session.shot("saved")

    # Characters > Mario by access keys; its eleven boxes.
    session.keys("alt+c", "m")
    session.wait_window("Mario")
    shown = read_boxes(session, 11)
    expected = [str(get(after_save, (p, w))) for _, p, w in MARIO_ROWS]
    check(shown == expected, "Mario boxes %r, file %r" % (shown, expected))
    session.shot("mario")

    # Attack, Edit It!, "Cheated!": exactly that byte.
    session.keys("shift+Tab", "shift+Tab", "shift+Tab")  # Text11 -> Text8
    session.type("123")
    session.keys("Tab", "Tab", "Tab", "Tab", "Tab", "space")  # Text9..11, Max HP/FP, Edit It!
    text = session.message()
    check("Cheated!" in text, "after Edit It!: %r" % text)
    after_edit = read(state)
    attack = MARIO_ROWS[ATTACK_ROW][1]
    check(changed(after_save, after_edit) == [attack], "Edit It! changed %r" % changed(after_save, after_edit))
    session.shot("edited")

    # Backup on, edit again with Ctrl+S: the .bak is the file as it was before that write.
    session.keys("Escape")
    session.wait_window("Velkarn by Zorvin")
    check(not session.visible("Mario"), "Esc left the Mario window open")
    session.keys("alt+f", "b", "alt+c", "m")
    session.wait_window("Mario")
    for _ in range(DEFENSE_ROW):
        session.keys("Tab")
    session.type("77")
    session.keys("ctrl+s")
    check("Cheated!" in session.message(), "no Cheated! after the backed-up edit")
    check(read(state + ".bak") == after_edit, "the .bak is not the file as it was before the write")
    after_backup_edit = read(state)
    check(changed(after_edit, after_backup_edit) == [MARIO_ROWS[DEFENSE_ROW][1]], "the backed-up edit changed more")
    session.shot("backed-up")

    # Max HP/FP: HP is max HP and both FP bytes 99.
    for _ in range(3):
        session.keys("Tab")  # Text9 -> Text10 -> Text11 -> Max HP/FP
    session.keys("space")
    check("Cheated!" in session.message(), "no Cheated! after Max HP/FP")
    refilled = read(state)
    check(get(refilled, (MARIO + 1, 2)) == get(refilled, (MARIO + 3, 2)), "HP is not max HP")
    check(get(refilled, PARTY_FP) == 99 and get(refilled, PARTY_AVAILABLE_FP) == 99, "FP bytes are not 99")
    session.shot("refilled")

    # The emulator saves over the slot while Mario is open: an edit of a field it changed is
    # refused with the new value named, then written knowingly; its other change stays.
    agility, attack = (MARIO + 5, 1), (MARIO + 6, 1)
    outside = bytearray(refilled)
    put(outside, agility, 201)
    put(outside, attack, 202)
    with open(state, "r+b") as f:
        f.write(outside)
    text = retype_attack(session, "150")
    check("changed on disk" in text and "Mario Attack is now 202" in text, "stale edit message: %r" % text)
    check(read(state) == bytes(outside), "a stale edit changed the file")
    session.keys("space")  # Edit It! again
    check("Cheated!" in session.message(), "no Cheated! after the knowing edit")
    after_stale = read(state)
    check(get(after_stale, attack) == 150 and get(after_stale, agility) == 201,
          "after the knowing edit: attack %d, agility %d" % (get(after_stale, attack), get(after_stale, agility)))
    check(changed(bytes(outside), after_stale) == [attack[0]], "the knowing edit changed more")
    session.shot("stale")
    session.keys("shift+Tab")  # Edit It! -> Max HP/FP

    # A bad text: a message naming the box, the file byte for byte as it was.
    backup_before = read(state + ".bak")
    text = retype_attack(session, "abc")
    check("Mario Attack" in text and "not a number" in text, "bad text message: %r" % text)
    check(read(state) == after_stale, "a refused edit changed the file")
    check(read(state + ".bak") == backup_before, "a refused edit changed the backup")
    session.shot("refused")

    # Close Mario; File > Restore Backup (by the arrow keys: Open Recent shares its access
    # key), Yes: the file and its .bak swap.
    session.keys("alt+F4")
    session.wait_window("Velkarn by Zorvin")
    session.keys("alt+f", "Down", "Down", "Down", "Return")  # About -> Backup -> Open Recent -> Restore Backup
    session.wait_window("Velkarn")
    session.shot("restore-question")
    session.keys("alt+y")
    # The swap is two steps (the file takes the backup's bytes, then the file's own bytes
    # take the backup's name), and the window answers only after both: wait for the window,
    # then for both files, so a slow rename is waited for rather than taken for a fault.
    session.wait_window("Velkarn by Zorvin")
    try:
        wait_for("the file and its backup to swap",
                 lambda: read(state) == backup_before and read(state + ".bak") == after_stale)
    except Failure:
        check(read(state) == backup_before, "the restore did not put the backup back")
        check(read(state + ".bak") == after_stale, "the restore did not keep the file as the backup")
    session.shot("restored")

    # Characters > Inventory: a Rock Candy in the second item slot by typing its name, Mario's
    # weapon a Masher (past the 28 other item slots, 30 of gear and 15 special ones), Ctrl+S.
    before_inventory = read(state)
    session.keys("alt+c", "i")
    session.wait_window("Inventory")
    session.keys("Tab")
    session.run(["xdotool", "type", "--delay", "30", "--", "Rock"])
    session.run(["xdotool", "key", "--clearmodifiers", "--repeat", "74", "--delay", "10", "Tab"])
    session.run(["xdotool", "type", "--delay", "30", "--", "Mas"])
    session.shot("inventory")
    session.keys("ctrl+s")
    check("Cheated!" in session.message(), "no Cheated! after the inventory edit")
    after_inventory = read(state)
    check(after_inventory[ITEMS - 1:ITEMS + 2] == bytes([0x60, 0x83, 0xFF]),
          "items pocket %r" % after_inventory[ITEMS - 1:ITEMS + 2])
    check(after_inventory[MARIO + 11] == 0x0C, "Mario's weapon is %#x" % after_inventory[MARIO + 11])
    check(changed(before_inventory, after_inventory) == [MARIO + 12, ITEMS + 1],
          "the inventory edit changed %r" % changed(before_inventory, after_inventory))
    # Esc with Mario's weapon list open closes the list and nothing more; a second Esc the window.
    session.wait_window("Inventory")
    windows = lambda: len(session.run(["xdotool", "search", "--onlyvisible", "--pid", str(session.app.pid)],
                                      check=False).split())
    before_list = windows()
    session.keys("alt+Down")
    wait_for("Mario's weapon list", lambda: windows() > before_list)
    session.keys("Escape")
    wait_for("the list to close", lambda: windows() == before_list)
    check(session.visible("Inventory") and session.active_title() == "Inventory",
          "Esc on an open list closed the Inventory window too")
    session.keys("Escape")
    session.wait_window("Velkarn by Zorvin")

    # Ctrl+Q (File > Exit): the window shrinks, the program ends, the record holds the path.
    session.keys("ctrl+q")
    code = session.app.wait(timeout=BOUND)
    check(code == 0, "exit status %r" % code)
    with open(os.path.join(exe_dir, "lastfile.cfg"), "rb") as f:
        record = f.read()
    check(record == state.encode() + b"\r\n", "lastfile.cfg holds %r" % record)
    check(os.listdir(session.elsewhere) == [], "the working folder got %r" % os.listdir(session.elsewhere))

    # The next start, on a desktop with a dark theme, shows the same totals; Ctrl+Q still exits.
    session.use_dark_palette()
    session.start()
    totals = read_boxes(session, 3)
    check(totals == ["-2", "-7", "42"], "totals after restart: %r" % totals)

    # File > Open Recent, its first entry: the other slot becomes current.
    session.keys("alt+f", "Down", "Down", "Right", "Return")  # About -> Backup -> Open Recent, its first entry
    session.keys("shift+Tab", "shift+Tab")  # Cookies -> Frog Coins -> Coins
    wait_for("the other slot's totals", lambda: session.copy_box() == "555")
    session.shot("open-recent")
    session.keys("ctrl+q")
    check(session.app.wait(timeout=BOUND) == 0, "second exit failed")
    with open(os.path.join(exe_dir, "lastfile.cfg"), "rb") as f:
        check(f.read() == other.encode() + b"\r\n", "Open Recent did not make the other slot current")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--shots", required=True)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb", "openbox", "xdotool", "xclip", "import") if shutil.which(tool) is None]
    if not os.path.exists("/usr/share/qt6ct/colors/darker.conf"):
        missing.append("qt6ct")
    if missing:
        # A CI machine without the X tools is broken, not a reason to pass quietly.
        if os.environ.get("CI"):
            print("e2e FAILED: %s not installed under CI (see .ci/packages)" % ", ".join(missing))
            return 1
        print("e2e skipped: %s not installed (see .ci/packages)" % ", ".join(missing))
        return SKIPPED

    work = tempfile.mkdtemp(prefix="velkarn-e2e-")
    shots = os.path.join(work, "shots")
    os.makedirs(shots)
    # The program keeps lastfile.cfg beside itself, so it runs from a folder of its own.
    exe_dir = os.path.join(work, "bin")
    os.makedirs(exe_dir)
    shutil.copy2(args.exe, os.path.join(exe_dir, "velkarn"))
    state = os.path.join(work, "saves, slot 1", "game 1.zst")
    os.makedirs(os.path.dirname(state))
    elsewhere = os.path.join(work, "elsewhere")
    os.makedirs(elsewhere)

    session = None
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(3))
    try:
        session = Session(exe_dir, shots, elsewhere)
        scenario(session, exe_dir, state)
        print("e2e: the typical edit passed")
        return 0
    except (Failure, AssertionError, subprocess.TimeoutExpired) as error:
        if session:
            session.shot("failure")
        shutil.rmtree(args.shots, ignore_errors=True)
        shutil.copytree(shots, args.shots)
        print("e2e FAILED: %s (screenshots in %s)" % (error, args.shots))
        return 1
    finally:
        if session:
            session.close()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
