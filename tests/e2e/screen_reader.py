#!/usr/bin/env python3
"""What a screen reader hears, read as Orca reads it: through the accessibility bus
(AT-SPI), from the program running on a real X server. Every box and every inventory slot
must say what it is for, by its name or by the label it is labelled by, not only by the
value or item it shows.

Runs inside its own D-Bus session (dbus-run-session), so the bus and its registry are the
test's own.
"""
import argparse
import contextlib
import os
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from typical_edit import SKIPPED, Failure, check, make_state, start_display, wait_for  # noqa: E402

MAIN_BOXES = ["Coins", "Frog Coins", "Cookies Stored (Yoshi's Island)"]
MARIO_BOXES = ["Mario Experience", "Mario Level", "Mario HP", "Mario Available HP", "Mario FP",
               "Mario Available FP", "Mario Agility", "Mario Attack", "Mario Defense", "Mario Magic Defense",
               "Mario Magic Power"]
SLOTS = (["Items slot %d" % n for n in range(1, 31)] + ["Special Items slot %d" % n for n in range(1, 16)] +
         ["Equipment slot %d" % n for n in range(1, 31)] +
         ["%s %s" % (who, piece) for who in ("Mario", "Mallow", "Geneo", "Bowser", "ToadStool")
          for piece in ("weapon", "armor", "accessory")])


def tree(node):
    """Every accessible below node, node first."""
    found = [node]
    for i in range(node.childCount):
        child = node.getChildAtIndex(i)
        if child is not None:
            found.extend(tree(child))
    return found


def labelled_by(node, pyatspi):
    names = []
    for relation in node.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            names.extend(relation.getTarget(i).name for i in range(relation.getNTargets()))
    return names


def window_of(pyatspi, process, title):
    """The program's top-level window of that title on the accessibility bus, or None."""
    desktop = pyatspi.Registry.getDesktop(0)
    for i in range(desktop.childCount):
        app = desktop.getChildAtIndex(i)
        if app is None or app.name != "velkarn" or app.get_process_id() != process.pid:
            continue
        for j in range(app.childCount):
            found = app.getChildAtIndex(j)
            if found is not None and found.name == title:
                return found
    return None


@contextlib.contextmanager
def running(exe, state, env):
    process = subprocess.Popen([exe, state], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        yield process
    finally:
        process.terminate()
        try:
            process.wait(timeout=5)
        except subprocess.TimeoutExpired:
            process.kill()


def scenario(exe, state, env, pyatspi):
    with running(exe, state, env) as app_process:
        def frame(title):
            return window_of(pyatspi, app_process, title)

        main = wait_for("the main window on the accessibility bus", lambda: frame("Velkarn by Zorvin"))
        texts = [n for n in tree(main) if n.getRoleName() == "text" and n.name != "Current file"]
        check([t.name for t in texts] == MAIN_BOXES, "the main window's boxes are named %r" % [t.name for t in texts])
        for text in texts:
            check(labelled_by(text, pyatspi) == [text.name], "%s is labelled by %r" % (text.name, labelled_by(text, pyatspi)))

        def menu_item(name):
            for node in tree(main):
                if node.getRoleName() == "menu item" and node.name.replace("&", "") == name:
                    return node
            raise Failure("no menu item " + name)

        menu_item("Mario").queryAction().doAction(0)
        mario = wait_for("the Mario window", lambda: frame("Mario"))
        boxes = wait_for("the Mario window's boxes",
                         lambda: [n for n in tree(mario) if n.getRoleName() == "text"] or None)
        check([b.name for b in boxes] == MARIO_BOXES, "the Mario window's boxes are named %r" % [b.name for b in boxes])
        for box in boxes:
            check(labelled_by(box, pyatspi) == [box.name], "%s is labelled by %r" % (box.name, labelled_by(box, pyatspi)))

        menu_item("Inventory").queryAction().doAction(0)
        inventory = wait_for("the Inventory window", lambda: frame("Inventory"))
        slots = wait_for("the Inventory window's slots",
                         lambda: (lambda s: s if len(s) == len(SLOTS) else None)(
                             [n for n in tree(inventory) if n.getRoleName() == "combo box"]))
        by_label = {}
        for slot in slots:
            labels = labelled_by(slot, pyatspi)
            check(len(labels) == 1, "a slot showing %r is labelled by %r" % (slot.name, labels))
            check(slot.description == labels[0], "%s is described as %r" % (labels[0], slot.description))
            by_label[labels[0]] = slot
        check(sorted(by_label) == sorted(SLOTS), "the slots say %r" % sorted(by_label))
        # Each still shows its item as its name: the state holds a Mushroom in the first
        # slot, Hammer on Mario and nothing else.
        check(by_label["Items slot 1"].name == "Mushroom", "Items slot 1 shows %r" % by_label["Items slot 1"].name)
        check(by_label["Items slot 2"].name == "(empty)", "Items slot 2 shows %r" % by_label["Items slot 2"].name)
        check(by_label["Mario weapon"].name == "Hammer", "Mario weapon shows %r" % by_label["Mario weapon"].name)


def chooser(exe, archive, env, pyatspi):
    """Choose State with each state's picture: every entry is heard by its name and time, the
    picture beside it adds nothing to hear, and the list is named by its question."""
    with running(exe, archive, env) as app_process:
        def window(title):
            return window_of(pyatspi, app_process, title)

        main = wait_for("the main window on the accessibility bus", lambda: window("Velkarn by Zorvin"))
        item = next((n for n in tree(main) if n.getRoleName() == "menu item" and n.name.replace("&", "").startswith("Choose State")), None)
        check(item is not None, "no Choose State menu item")
        # As a person opens it, from the keyboard: the menu item's action would answer only
        # once its modal dialog closed. Each key waits for what the one before it opened.
        def xdotool(*words):
            return subprocess.run(["xdotool", *words], env=env, capture_output=True, text=True).stdout.split()

        found = wait_for("the main window on the X server", lambda: xdotool("search", "--name", "^Velkarn by Zorvin$") or None)
        wait_for("the main window's focus",
                 lambda: (xdotool("windowfocus", "--sync", found[0]) or True) and xdotool("getwindowfocus") == found[:1] or None)
        xdotool("key", "--clearmodifiers", "alt+f")
        wait_for("the File menu", lambda: item.getState().contains(pyatspi.STATE_SHOWING) or None)
        xdotool("key", "--clearmodifiers", "s")
        dialog = wait_for("the Choose State dialog", lambda: window("Choose State"))
        entries = wait_for("its entries", lambda: [n for n in tree(dialog) if n.getRoleName() == "list item"] or None)
        names = [entry.name for entry in entries]
        check(names == ["Slot 2 (2025-12-13 12:08)", "Slot 1 (2025-12-13 12:00)"], "the entries are heard as %r" % names)
        lists = [n for n in tree(dialog) if n.getRoleName() == "list"]
        check(len(lists) == 1 and lists[0].name == "The state in Game.bsz to show and edit:",
              "the list is named %r" % [n.name for n in lists])


def two_state_archive(path):
    """A bsnes archive of the picture cartridge's Slot 1 and a black Slot 2 saved after it."""
    import zipfile
    fixtures = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")
    with zipfile.ZipFile(os.path.join(fixtures, "pictures", "bsnes115_sa1_picture.bsz")) as coloured, \
            zipfile.ZipFile(os.path.join(fixtures, "emulators", "bsnes115_sa1.bsz")) as dark, \
            zipfile.ZipFile(path, "w", zipfile.ZIP_STORED) as both:
        both.writestr(zipfile.ZipInfo("Quick/Slot 1.bst", (2025, 12, 13, 12, 0, 0)), coloured.read("Quick/Slot 1.bst"))
        both.writestr(zipfile.ZipInfo("Quick/Slot 2.bst", (2025, 12, 13, 12, 8, 0)), dark.read(dark.namelist()[0]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    args = parser.parse_args()

    missing = [tool for tool in ("Xvfb",) if shutil.which(tool) is None]
    try:
        import pyatspi
    except ImportError:
        pyatspi = None
        missing.append("python3-pyatspi")
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        missing.append("a D-Bus session (dbus-run-session)")
    if missing:
        if os.environ.get("CI"):
            print("screen reader FAILED: %s missing under CI (see .ci/packages)" % ", ".join(missing))
            return 1
        print("screen reader skipped: %s missing (see .ci/packages)" % ", ".join(missing))
        return SKIPPED

    work = tempfile.mkdtemp(prefix="velkarn-a11y-")
    # The program keeps lastfile.cfg beside itself, so it runs from a folder of its own.
    exe = os.path.join(work, "velkarn")
    shutil.copy2(args.exe, exe)
    state = os.path.join(work, "slot.zst")
    make_state(state)
    xvfb, display = start_display()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1",
               XDG_RUNTIME_DIR=work, XDG_CONFIG_HOME=os.path.join(work, "config"))
    env.pop("QT_QPA_PLATFORMTHEME", None)
    try:
        scenario(exe, state, env, pyatspi)
        archive = os.path.join(work, "Game.bsz")
        two_state_archive(archive)
        chooser(exe, archive, env, pyatspi)
        print("screen reader: every box, slot and state to choose says what it is for")
        return 0
    except Failure as error:
        print("screen reader FAILED: %s" % error)
        return 1
    finally:
        xvfb.terminate()
        xvfb.wait()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
