#!/usr/bin/env python3
"""The page in Debian's Chromium, headless, driven through chromium-driver.

Opens states through the page's file input, reads the values shown, changes Coins,
Mario's Attack and one piece of the inventory, saves, and checks the downloaded file
against literal bytes at literal positions (the whole file for a bare state, the decoded
stream for a compressed one, unpacked here with Python's own gzip and zlib). Then a refused
file, a value out of range, the names a screen reader gets, the in-place save into the
origin-private file system (staleness and backup included), and that the page asked the
network for nothing after it loaded.
"""
import argparse
import base64
import contextlib
import functools
import gzip
import http.server
import io
import json
import os
import shutil
import struct
import sys
import tempfile
import threading
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The suite's own ZSNES state, and its way of waiting and failing.
from typical_edit import BATTLE_HINT, COINS, FROG_COINS, ITEMS, MARIO, Failure, check, make_state, put, wait_for  # noqa: E402

SKIPPED = 77
FIXTURES = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures", "emulators"))
PICTURES = os.path.normpath(os.path.join(FIXTURES, "..", "pictures"))


# Unpacking, independent of the program: each returns the stream the program edits.
def unrzip(data):
    check(data[:8] == b"#RZIPv\x01#", "not RZIP")
    at, out = 20, b""
    while at < len(data):
        (length,) = struct.unpack_from("<I", data, at)
        out += zlib.decompress(data[at + 4:at + 4 + length])
        at += 4 + length
    return out


# Mesen 2's body: the zlib stream after its 9-byte lead (1, unpacked size, packed size), which
# here starts at byte 187 of the file and runs to its end.
MESEN_BODY = 187


def unmesen(data):
    check(data[MESEN_BODY] == 1, "no compressed body where Mesen 2 wrote it")
    return zlib.decompress(data[MESEN_BODY + 9:])


# Where 7F:F800 (Mario's block; Coins at +0xAF) lies in each decoded stream, as measured in
# tests/fixtures/emulators/README.md.
CASES = [
    # name, file, kind shown, decode, 7F:F800 in the decoded stream
    ("zsnes", None, "ZSNES", lambda d: d, MARIO - 1),
    ("snes9x", "snes9x_sa1.000", "Snes9x (gzip)", gzip.decompress, 0x030397),
    ("retroarch", "retroarch_bsnes115_sa1.state", "RetroArch (RZIP)", unrzip, 0x01FA94),
    ("mesen2", "mesen2_sa1.mss", "Mesen 2", unmesen, 0x01FA44),
]
SUPER_HAMMER = 0x0E
PICK_ME_UP = 0x66


class Quiet(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(folder):
    handler = functools.partial(Quiet, directory=folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def start_browser():
    try:
        from selenium import webdriver
        from selenium.webdriver.chrome.service import Service
    except ImportError:
        print("python3-selenium is not installed", file=sys.stderr)
        sys.exit(SKIPPED)
    if not (os.path.exists("/usr/bin/chromium") and os.path.exists("/usr/bin/chromedriver")):
        print("chromium and chromium-driver are not installed", file=sys.stderr)
        sys.exit(SKIPPED)
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    profile = tempfile.mkdtemp(prefix="velkarn-chromium-")
    # --no-sandbox: CI runs as root. The rest keep Chromium from reaching for Google's hosts.
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
                     "--disable-background-networking", "--disable-component-update", "--disable-sync",
                     "--disable-dev-shm-usage", f"--user-data-dir={profile}", "--window-size=1280,900"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    return driver, profile


class Page:
    def __init__(self, driver, url):
        from selenium.webdriver.common.by import By
        self.By = By
        self.driver = driver
        driver.get(url)
        wait_for("the page to start", lambda: driver.execute_script("return document.body.dataset.ready"))

    def element(self, css):
        return self.driver.find_element(self.By.CSS_SELECTOR, css)

    def text(self, css):
        return self.element(css).text

    def box(self, label):
        """The input or select its label or aria-label names (what a screen reader gets is
        checked on its own, as asking the accessibility tree of every box costs seconds)."""
        element = self.driver.execute_script(
            "return [...document.querySelectorAll('input, select')].find((e) =>"
            " (e.labels.length ? e.labels[0].textContent : e.getAttribute('aria-label')) === arguments[0])", label)
        if element is None:
            raise Failure(f"no box named {label!r}")
        return element

    def downloads_to(self, folder):
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": folder})

    def open(self, path):
        # The same file input every browser has; cleared first so the same name opens again.
        self.driver.execute_script("document.getElementById('file').value = ''")
        self.element("#file").send_keys(path)

    def retype(self, label, text):
        """Puts text in the box as typing leaves it (typing each key through the driver costs
        a third of a second a box; Enter is pressed for real where it matters)."""
        self.driver.execute_script(
            "arguments[0].focus(); arguments[0].value = arguments[1];"
            " arguments[0].dispatchEvent(new Event('input', { bubbles: true }));", self.box(label), text)

    def status(self):
        """The status line, the message and Coins, in one call."""
        return self.driver.execute_script(
            "const coins = [...document.querySelectorAll('label')].find((l) => l.textContent === 'Coins');"
            "return [document.getElementById('status').textContent, document.getElementById('message').textContent,"
            " coins ? coins.control.value : null]")

    def choose(self, label, item):
        """As a person does: the list is reached for (focused), then the item picked."""
        from selenium.webdriver.support.ui import Select
        box = self.box(label)
        self.driver.execute_script("arguments[0].focus()", box)
        Select(box).select_by_visible_text(item)


def downloaded(folder, name):
    path = os.path.join(folder, name)
    done = lambda: os.path.exists(path) and not any(f.endswith(".crdownload") for f in os.listdir(folder))
    wait_for(f"{name} to download", done)
    with open(path, "rb") as f:
        return f.read()


def expected_stream(before, base):
    stream = bytearray(before)
    stream[base + 0xAF:base + 0xB1] = (1234).to_bytes(2, "little")  # Coins
    stream[base + 6] = 77  # Mario's Attack
    stream[base + 12] = SUPER_HAMMER  # Mario's weapon
    return bytes(stream)


def edit_each_kind(page, work, names=None):
    for name, fixture, kind, decode, base in CASES:
        if names is not None and name not in names:
            continue
        if fixture is None:
            state = os.path.join(work, "Game.zst")
            make_state(state)
        else:
            state = os.path.join(work, fixture)
            shutil.copyfile(os.path.join(FIXTURES, fixture), state)
        with open(state, "rb") as f:
            original = f.read()
        folder = os.path.join(work, f"downloads-{name}" + ("-one-file" if names else ""))
        os.mkdir(folder)
        page.downloads_to(folder)
        page.open(state)
        shown_name = os.path.basename(state)
        wait_for(f"{name}: the kind shown", lambda: page.text("#status") == f"{shown_name}: {kind}")
        before = decode(original)
        coins = int.from_bytes(before[base + 0xAF:base + 0xB1], "little", signed=True)
        check(page.box("Coins").get_attribute("value") == str(coins), f"{name}: Coins shows {coins}")
        check(page.box("Mario Attack").get_attribute("value") == str(before[base + 6]), f"{name}: Mario Attack")
        if name == "retroarch":
            # bsnes fills work RAM with a pattern at power-on: IDs the item table does not hold.
            shown = page.driver.execute_script("return arguments[0].selectedOptions[0].text", page.box("Items slot 1"))
            check(shown == "Unknown (0xE4)", f"retroarch: an unknown ID is shown as such, not {shown!r}")
        if name == "zsnes":
            check(coins == 999 and before[base + 6] == 20, "zsnes: the values the suite's state holds")
        else:
            check(coins == -21026 and before[base + 6] == 0x0F, f"{name}: the values the emulator stored")
        page.retype("Coins", "1234")
        page.retype("Mario Attack", "77")
        page.choose("Mario weapon", "Super Hammer")
        page.element("#save").click()
        after = downloaded(folder, shown_name)
        wait_for(f"{name}: Cheated!", lambda: "Cheated!" in page.text("#message"))
        if fixture is None:
            check(after == expected_stream(original, base), "zsnes: the file is the original with exactly the three edits")
        else:
            check(decode(after) == expected_stream(before, base), f"{name}: the decoded stream holds exactly the three edits")
        if name == "mesen2":
            check(after[:MESEN_BODY] == original[:MESEN_BODY], "mesen2: header and screenshot kept")
        with open(state, "rb") as f:
            check(f.read() == original, f"{name}: the file opened is untouched (the edit was downloaded)")
        # Now the box shows what was written.
        check(page.box("Coins").get_attribute("value") == "1234", f"{name}: Coins shows the written value")


# The other kinds the page opens, beside the four edited above, each as the page names it;
# each holds Coins -21026 (DE AD). Every state an emulator wrote is read by web.formats too.
KINDS = [
    ("snes9x_sa1.state", "Snes9x"), ("bsnes115_sa1.state", "bsnes"), ("bsnes_mercury_balanced_sa1.state", "bsnes"),
    ("bsneshd_sa1.state", "bsnes"), ("retroarch_snes9x_sa1.state", "RetroArch (RZIP)"),
    ("retroarch_bsnes115_sa1_uncompressed.state", "RetroArch"), ("ares148_sa1.bs1", "ares"),
]


def opens_every_kind(page):
    for fixture, kind in KINDS:
        page.open(os.path.join(FIXTURES, fixture))
        shown = wait_for(f"{fixture} as {kind}", lambda: (lambda s: s[0] == f"{fixture}: {kind}" and s)(page.status()))
        check(shown[1:] == ["", "-21026"], f"{fixture}: message and Coins {shown[1:]}")
        check(not page.element("#stateRow").is_displayed(), f"{fixture}: a file of one state offers no chooser")


def unruns(data):
    """bsnes's run-length code over bytes, decoded apart from the page's."""
    length = int.from_bytes(data[:8], "little")
    out = bytearray()
    at = 8
    while len(out) < length:
        control = data[at]
        at += 1
        if control < 128:
            out += data[at:at + control + 1]
            at += control + 1
        else:
            out += data[at:at + 1] * ((control & 127) + 4)
            at += 1
    return bytes(out)


def choose_state(page, work):
    """A file of several states: a labelled chooser above the values, newest first; choosing
    another shows it and keeps the focus there; Save changes only that state."""
    import zipfile
    archive = os.path.join(work, "Game.bsz")
    shutil.copyfile(os.path.join(FIXTURES, "bsnes115_sa1.bsz"), archive)
    folder = os.path.join(work, "downloads-bsz")
    os.mkdir(folder)
    page.downloads_to(folder)
    page.open(archive)
    wait_for("the archive's newest state", lambda: page.text("#status") == "Game.bsz, Slot 2: bsnes (.bsz)")
    options = page.driver.execute_script("return [...document.getElementById('state').options].map(o => o.text)")
    check(options == ["Slot 2 (2026-12-13 12:05)", "Slot 1 (2026-12-13 12:05)"], f"the states offered: {options}")
    check(page.box("State").is_displayed(), "the chooser is shown with its label")
    page.choose("State", "Slot 1 (2026-12-13 12:05)")
    wait_for("Slot 1 shown", lambda: page.text("#status") == "Game.bsz, Slot 1: bsnes (.bsz)")
    check(page.driver.execute_script("return document.activeElement.id") == "state", "the focus stays on the chooser")
    page.retype("Coins", "873")
    page.element("#save").click()
    after = downloaded(folder, "Game.bsz")
    wait_for("the archive's Cheated!", lambda: "Cheated!" in page.text("#message"))
    with zipfile.ZipFile(archive) as before, zipfile.ZipFile(io.BytesIO(after)) as written:
        check(written.testzip() is None, "the downloaded archive is sound")
        check(written.read("Quick/Slot 2.bst") == before.read("Quick/Slot 2.bst"), "Slot 2 is as it was")
        slot1 = written.read("Quick/Slot 1.bst")
        state = unruns(slot1[12:12 + int.from_bytes(slot1[4:8], "little")])
        check(state[0x284 + 0x1F8AF:0x284 + 0x1F8B1] == (873).to_bytes(2, "little"), "Slot 1 holds the coins saved")
        # The chooser lists the archive as written: Slot 1 first, with the write's time.
        stamp = written.getinfo("Quick/Slot 1.bst").date_time
    time = "%04d-%02d-%02d %02d:%02d" % stamp[:5]
    options = page.driver.execute_script("return [...document.getElementById('state').options].map(o => o.text)")
    check(options == [f"Slot 1 ({time})", "Slot 2 (2026-12-13 12:05)"], f"the states after the Save: {options}")
    check(page.driver.execute_script("return document.getElementById('state').value") == "Slot 1", "Slot 1 stays chosen")


# The colour at points of the state's picture as the page drew it, and how it is shown.
CANVAS = """
const figure = document.getElementById('picture');
const canvas = document.getElementById('screen');
if (figure.hidden) return null;
const context = canvas.getContext('2d');
const at = (x, y) => [...context.getImageData(x, y, 1, 1).data.slice(0, 3)];
return { width: canvas.width, height: canvas.height, label: canvas.getAttribute('aria-label'),
         shown: canvas.getBoundingClientRect().width, page: document.documentElement.clientWidth,
         points: arguments[0].map(([x, y]) => at(x, y)) };
"""
GREEN, RED, BLUE, BLACK = [0, 255, 0], [255, 0, 0], [0, 0, 255], [0, 0, 0]


def pictures(page, work):
    """The state's own picture above its values, from the core's RGB or from RetroArch's PNG
    handed over with the state; the chosen state's, changing with the chooser; none where the
    emulator kept none or its file is broken; as wide as a phone allows."""
    import zipfile
    picture = lambda points: page.driver.execute_script(CANVAS, points)
    cases = [
        ("snes9x_sa1_picture.000", "Game.000", "Game.000", (256, 224),
         [((10, 100), GREEN), ((200, 50), RED), ((200, 180), BLUE)]),
        ("bsnes115_sa1_picture.bsz", "Picture.bsz", "Picture.bsz, Slot 1", (256, 240),
         [((200, 3), BLACK), ((10, 100), GREEN), ((200, 50), RED), ((200, 200), BLUE), ((200, 236), BLACK)]),
    ]
    for fixture, name, named, size, points in cases:
        path = os.path.join(work, name)
        shutil.copyfile(os.path.join(PICTURES, fixture), path)
        page.open(path)
        wait_for(f"{name}'s picture", lambda: picture([]) is not None and picture([])["label"].endswith(named))
        seen = picture([p for p, _ in points])
        check((seen["width"], seen["height"]) == size, f"{name}: a picture of {seen['width']} x {seen['height']}")
        check(seen["label"] == f"The screen saved with {named}", f"{name}: the picture is named {seen['label']!r}")
        for (point, colour), got in zip(points, seen["points"]):
            check(got == colour, f"{name}: {got} at {point}, not {colour}")

    # Without a picture, no box.
    page.open(os.path.join(FIXTURES, "snes9x_sa1_noshot.000"))
    wait_for("a state without a picture", lambda: page.text("#status").startswith("snes9x_sa1_noshot.000"))
    check(picture([]) is None, "a state without a picture shows an empty box")

    # RetroArch's PNG beside its state, handed over with it; cut short, none.
    state = os.path.join(work, "Game.state")
    shutil.copyfile(os.path.join(PICTURES, "retroarch_snes9x_sa1_picture.state"), state)
    png = os.path.join(work, "Game.state.png")
    shutil.copyfile(os.path.join(PICTURES, "retroarch_snes9x_sa1_picture.state.png"), png)
    page.open(f"{state}\n{png}")
    wait_for("RetroArch's picture", lambda: picture([]) is not None)
    seen = picture([(10, 100), (200, 50), (200, 180)])
    check(seen["points"] == [GREEN, RED, BLUE], f"RetroArch's picture: {seen['points']}")
    check(page.text("#status").startswith("Game.state:"), f"the state opened, not its picture: {page.text('#status')}")
    with open(png, "r+b") as f:
        f.truncate(33)
    page.open(f"{state}\n{png}")
    wait_for("RetroArch's state again", lambda: page.text("#status").startswith("Game.state:") and picture([]) is None)

    # Two states of an archive, each with its own picture: the chooser changes it.
    with zipfile.ZipFile(os.path.join(PICTURES, "bsnes115_sa1_picture.bsz")) as coloured, \
            zipfile.ZipFile(os.path.join(FIXTURES, "bsnes115_sa1.bsz")) as dark:
        archive = os.path.join(work, "Both.bsz")
        with zipfile.ZipFile(archive, "w", zipfile.ZIP_STORED) as both:
            both.writestr(zipfile.ZipInfo("Quick/Slot 1.bst", (2025, 12, 13, 12, 0, 0)), coloured.read("Quick/Slot 1.bst"))
            both.writestr(zipfile.ZipInfo("Quick/Slot 2.bst", (2025, 12, 13, 12, 8, 0)), dark.read(dark.namelist()[0]))
    page.open(archive)
    wait_for("the newest state's picture", lambda: (picture([]) or {}).get("label", "").endswith("Both.bsz, Slot 2"))
    check(picture([(200, 50)])["points"] == [BLACK], "Slot 2's picture is its own, black")
    page.choose("State", "Slot 1 (2025-12-13 12:00)")
    wait_for("Slot 1's picture", lambda: (picture([]) or {}).get("label", "").endswith("Both.bsz, Slot 1"))
    check(picture([(200, 50)])["points"] == [RED], "Slot 1's picture is its own, red above")

    # At its own size on a desktop and on a phone, never wider than the page.
    check(picture([])["shown"] == 256, f"on a desktop the picture is {picture([])['shown']} px wide")
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
    seen = picture([])
    page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    check(seen["shown"] <= seen["page"] and seen["shown"] >= 200, f"at 360 px the picture is {seen['shown']} px of {seen['page']}")


def one_file(driver, folder, work):
    """The page as one file, opened from disk: it holds everything (at most 1 MB, nothing
    fetched, nothing from elsewhere allowed), and edits as the served page does."""
    path = os.path.join(folder, "velkarn.html")
    size = os.path.getsize(path)
    check(size <= 1024 * 1024, f"velkarn.html is {size} bytes, more than 1 MB")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    check("unsafe-inline" not in text and "connect-src 'none'" in text, "one file: its policy allows nothing else")
    check('rel="manifest"' not in text, "one file: no manifest")
    page = Page(driver, "file://" + os.path.abspath(path))
    check(page.text("#version").startswith("Velkarn "), "one file: it says its version")
    edit_each_kind(page, work, names=("zsnes", "snes9x"))
    workers = driver.execute_script("return navigator.serviceWorker ? navigator.serviceWorker.controller : null")
    check(workers is None, "one file: no offline worker")


def installable(page):
    """Chromium finds nothing to object to in the manifest, and the page can be installed."""
    manifest = page.driver.execute_cdp_cmd("Page.getAppManifest", {})
    check(manifest.get("url", "").endswith("/manifest.webmanifest"), f"no manifest found: {manifest.get('url')}")
    check(not manifest.get("errors"), f"the manifest has errors: {manifest.get('errors')}")
    last = {}

    def none_left():
        last["errors"] = page.driver.execute_cdp_cmd("Page.getInstallabilityErrors", {}).get("installabilityErrors")
        return not last["errors"]
    try:
        wait_for("the page to be installable", none_left)
    except Failure:
        check(False, f"the page cannot be installed: {last.get('errors')}")
    declared = json.loads(manifest.get("data") or "{}")
    accepted = [ending for handler in declared.get("file_handlers", []) for endings in handler["accept"].values()
                for ending in endings]
    check(all(e in accepted for e in (".zst", ".zs9", ".000", ".frz", ".state", ".state9", ".auto", ".mss", ".bsz", ".bst")),
          f"the manifest's file handlers take the states' endings: {accepted}")


# The page's launch queue, as an installed app gets a file from the system, kept for the test
# to hand files to the page's own consumer.
LAUNCH_QUEUE = """
Object.defineProperty(window, 'launchQueue', { configurable: true, value: {
  setConsumer(consumer) { window.velkarnConsumer = consumer; } } });
"""

LAUNCH = """
const done = arguments[arguments.length - 1];
(async () => {
  const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
  const root = await navigator.storage.getDirectory();
  for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
  const put = async (name) => {
    const file = await root.getFileHandle(name, { create: true });
    const w = await file.createWritable(); await w.write(bytes); await w.close();
    return file;
  };
  const first = await put('Launched.zst');
  const second = await put('Second.zst');
  await window.velkarnConsumer({ files: [first, second] });
  done({ status: document.getElementById('status').textContent, message: document.getElementById('message').textContent });
})().catch((e) => done({ error: String(e) }));
"""

READ_LAUNCHED = """
const done = arguments[arguments.length - 1];
(async () => {
  const root = await navigator.storage.getDirectory();
  const data = new Uint8Array(await (await (await root.getFileHandle('Launched.zst')).getFile()).arrayBuffer());
  let binary = '';
  for (let at = 0; at < data.length; at += 8192) binary += String.fromCharCode(...data.subarray(at, at + 8192));
  done(btoa(binary));
})().catch((e) => done('error: ' + e));
"""


# OpenEmu's bundle in the origin-private file system, handed to the page as a folder: its
# State opens, and Save writes it in place, OpenEmu's own files untouched.
BUNDLE = """
const done = arguments[arguments.length - 1];
(async () => {
  const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
  const root = await navigator.storage.getDirectory();
  for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
  const bundle = await root.getDirectoryHandle('Game.oesavestate', { create: true });
  const put = async (name, data) => {
    const file = await bundle.getFileHandle(name, { create: true });
    const w = await file.createWritable(); await w.write(data); await w.close();
  };
  await put('State', bytes);
  await put('Info.plist', new TextEncoder().encode('<plist/>'));
  await put('ScreenShot', Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0)));
  await window.velkarnConsumer({ files: [bundle] });
  done({ status: document.getElementById('status').textContent });
})().catch((e) => done({ error: String(e) }));
"""

def openemu_bundle(page):
    """A folder holding State (OpenEmu's bundle) handed to the page opens its State, with the
    bundle's ScreenShot as its picture; Save writes exactly Coins into it, and the bundle's
    other files stay."""
    with open(os.path.join(FIXTURES, "snes9x1623_sa1.frz"), "rb") as f:
        original = f.read()
    with open(os.path.join(PICTURES, "retroarch_snes9x_sa1_picture.state.png"), "rb") as f:
        shot = f.read()
    result = page.driver.execute_async_script(BUNDLE, base64.b64encode(original).decode(), base64.b64encode(shot).decode())
    check("error" not in result, f"bundle: {result.get('error')}")
    check(result["status"] == "State: Snes9x", f"bundle: its State opens: {result['status']}")
    wait_for("the bundle's picture", lambda: page.driver.execute_script(CANVAS, [(200, 50)]) is not None)
    check(page.driver.execute_script(CANVAS, [(200, 50)])["points"] == [RED], "bundle: its ScreenShot is the picture")
    page.retype("Coins", "873")
    check(saved(page, "the bundle's Save") == "Cheated!", f"bundle: {page.text('#message')}")
    files = private_files(page, "Game.oesavestate")
    expected = bytearray(original)
    at = 0x010BB2 + 0x1F8AF
    expected[at:at + 2] = (873).to_bytes(2, "little")
    check(files["State"] == bytes(expected), "bundle: State holds exactly the new Coins")
    check(files["Info.plist"] == b"<plist/>", "bundle: Info.plist is as it was")
    check(files["ScreenShot"] == shot, "bundle: ScreenShot is as it was")
    check(sorted(files) == ["Info.plist", "ScreenShot", "State"], f"bundle: nothing else was written: {sorted(files)}")


def launched(page, work):
    """A file handed to the installed app opens as one chosen with "Open a state...": the first
    of several, said so, and Save writes it in place."""
    state = os.path.join(work, "Launched.zst")
    original = make_state(state)
    result = page.driver.execute_async_script(LAUNCH, base64.b64encode(original).decode())
    check("error" not in result, f"launch: {result.get('error')}")
    check(result["status"] == "Launched.zst: ZSNES", f"launch: the state handed over opens: {result['status']}")
    check(result["message"] == 'Velkarn opens one state at a time: it opened "Launched.zst", the first of the 2 '
          "handed to it.", f"launch: {result['message']}")
    page.retype("Coins", "321")
    page.element("#save").click()
    wait_for("the launched file's Cheated!", lambda: "Cheated!" in page.text("#message"))
    after = base64.b64decode(page.driver.execute_async_script(READ_LAUNCHED))
    expected = bytearray(original)
    expected[COINS[0] - 1:COINS[0] + 1] = (321).to_bytes(2, "little")
    check(after == bytes(expected), "launch: Save wrote the handed file in place, exactly Coins")


@contextlib.contextmanager
def stand_ins(page):
    """The page loaded again with the test standing in for the system: the installed app's
    launch queue and the browser's pickers; as it was afterwards."""
    url = page.driver.current_url
    script = page.driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": LAUNCH_QUEUE + PICKERS})
    try:
        Page(page.driver, url)
        yield
    finally:
        page.driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
        Page(page.driver, url)


# A browser's platform as Chromium reports it, and what the sentence after a RetroArch
# download must name there.
PLATFORMS = [
    ("Windows", "Mozilla/5.0 (Windows NT 10.0; Win64; x64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36",
     ["the states folder in RetroArch's own folder (beside retroarch.exe)"]),
    ("macOS", "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36",
     ["~/Documents/RetroArch/states"]),
    ("Linux", "Mozilla/5.0 (X11; Linux x86_64) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/156.0 Safari/537.36",
     ["on Linux, ~/.config/retroarch/states", "~/.var/app/org.libretro.RetroArch/config/retroarch/states",
      "with EmuDeck: ~/Emulation/saves/retroarch/states"]),
]


def where_after_download(page, work, path, status, label):
    """Opens the state, saves an edit, which the page downloads, and returns the sentence it
    then gives on where to put the file back."""
    folder = os.path.join(work, f"downloads-{label}")
    os.mkdir(folder)
    page.downloads_to(folder)
    page.open(path)
    wait_for(f"{label}: the state", lambda: page.text("#status") == status)
    page.retype("Coins", "5")
    page.element("#save").click()
    downloaded(folder, os.path.basename(path))
    return wait_for(f"{label}: the sentence", lambda: page.text("#where"))


def folders_by_platform(page, work):
    """After a download the page names the folders of the player's own system."""
    state = os.path.join(work, "Platform.state")
    shutil.copyfile(os.path.join(FIXTURES, "retroarch_snes9x_sa1.state"), state)
    own = page.driver.execute_script("return navigator.userAgent")
    for platform, agent, names in PLATFORMS:
        page.driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {
            "userAgent": agent, "platform": platform,
            "userAgentMetadata": {"platform": platform, "platformVersion": "1", "architecture": "x86", "model": "",
                                  "mobile": False, "brands": [{"brand": "Chromium", "version": "156"}]}})
        where = where_after_download(page, work, state, "Platform.state: RetroArch (RZIP)", platform)
        for name in names:
            check(name in where, f"{platform}: the sentence names {name!r}: {where}")
        others = [n for p, _, ns in PLATFORMS if p != platform for n in ns]
        check(not any(n in where for n in others), f"{platform}: the sentence names another system's folder: {where}")
    # RetroArch's RZIP around a bare bsnes core stream, as RetroArch wrote before its RASTATE:
    # RetroArch's folders, never standalone bsnes's (still on Linux here).
    with open(os.path.join(FIXTURES, "bsnes115_sa1.state"), "rb") as f:
        stream = f.read()
    chunk = 131072
    rzip = b"#RZIPv\x01#" + struct.pack("<IQ", chunk, len(stream))
    for at in range(0, len(stream), chunk):
        packed = zlib.compress(stream[at:at + chunk])
        rzip += struct.pack("<I", len(packed)) + packed
    wrapped = os.path.join(work, "Wrapped.state")
    with open(wrapped, "wb") as f:
        f.write(rzip)
    where = where_after_download(page, work, wrapped, "Wrapped.state: bsnes (RZIP)", "wrapped")
    check("~/.config/retroarch/states" in where and "Settings > Paths > States" not in where,
          f"the wrapped bsnes stream goes to RetroArch's folder: {where}")
    # Standalone Snes9x's state on Linux: Snes9x's own folder, no RetroArch folder.
    snes9x = os.path.join(work, "Game.000")
    shutil.copyfile(os.path.join(FIXTURES, "snes9x_sa1.000"), snes9x)
    where = where_after_download(page, work, snes9x, "Game.000: Snes9x (gzip)", "snes9x-linux")
    check("~/.snes9x/savestate" in where and "retroarch" not in where.lower(),
          f"Snes9x's state goes to Snes9x's folder alone: {where}")
    # A handheld's bare snes9x2005 plus stream, on a computer: MinUI's folder on the card.
    minui = os.path.join(work, "Game.sfc.st0")
    shutil.copyfile(os.path.join(FIXTURES, "snes9x2005_plus_sa1.state"), minui)
    where = where_after_download(page, work, minui, "Game.sfc.st0: snes9x2005", "minui")
    check("MinUI loads it from .userdata/shared/SFC-snes9x2005_plus on the SD card" in where and "load that slot from "
          "the game's own menu" in where, f"snes9x2005's stream goes to MinUI's folder: {where}")
    # OpenEmu's State, downloaded on a Mac (where Chrome will not write under ~/Library): the
    # sentence says it goes back inside the bundle.
    mac = next(p for p in PLATFORMS if p[0] == "macOS")
    page.driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {
        "userAgent": mac[1], "platform": "macOS",
        "userAgentMetadata": {"platform": "macOS", "platformVersion": "1", "architecture": "x86", "model": "",
                              "mobile": False, "brands": [{"brand": "Chromium", "version": "156"}]}})
    bundle = os.path.join(work, "Game.oesavestate")
    os.mkdir(bundle)
    shutil.copyfile(os.path.join(FIXTURES, "snes9x1623_sa1.frz"), os.path.join(bundle, "State"))
    where = where_after_download(page, work, os.path.join(bundle, "State"), "State: Snes9x", "openemu")
    check("OpenEmu loads it from ~/Library/Application Support/OpenEmu/Save States/Super Nintendo (SNES)/GAME/"
          "NAME.oesavestate: put it in place of the State file inside it (Show Package Contents)." in where,
          f"OpenEmu's State goes back inside its bundle: {where}")
    page.driver.execute_cdp_cmd("Emulation.setUserAgentOverride", {"userAgent": own})


PHONE_FIT = """
const page = document.documentElement;
const misfits = [];
for (const e of document.querySelectorAll('input, select, button, label')) {
  if (!e.offsetParent) continue;
  // A checkbox counts with its label, which takes the tap.
  const target = e.type === 'checkbox' && e.closest('label') ? e.closest('label') : e;
  const b = target.getBoundingClientRect();
  if (b.left < 0 || b.right > page.clientWidth + 0.5 || b.width < 24 || b.height < 24)
    misfits.push(`${e.tagName}#${e.id} "${(e.textContent || e.getAttribute('aria-label') || '').trim().slice(0, 20)}" `
                 + `${Math.round(b.left)}-${Math.round(b.right)}, ${Math.round(b.width)}x${Math.round(b.height)}`);
}
const bar = document.getElementById('bar').getBoundingClientRect();
return { scrollWidth: page.scrollWidth, clientWidth: page.clientWidth, misfits,
         barInSight: bar.top >= 0 && bar.bottom <= innerHeight + 0.5 };
"""


def phone(page):
    """On a phone nothing scrolls sideways, every control lies inside the screen and is at
    least 24 x 24 CSS px, the Save bar stays in sight, and the contrast holds."""
    for width, height in ((360, 740), (390, 844)):
        page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                    {"width": width, "height": height, "deviceScaleFactor": 2, "mobile": True})
        fit = page.driver.execute_script(PHONE_FIT)
        where = f"{width} x {height}"
        check(fit["scrollWidth"] <= fit["clientWidth"], f"{where}: the page scrolls sideways ({fit['scrollWidth']} px)")
        check(not fit["misfits"], f"{where}: controls outside the screen or too small: {fit['misfits'][:5]}")
        check(fit["barInSight"], f"{where}: the Save bar is out of sight")
        # The file open came from the file box: nothing to back up beside it on a phone either.
        check(not page.element("#backupBox").is_displayed(), f"{where}: Backup is offered for a file the page cannot write")
        contrast(page)
    page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def refusals(page, work):
    folder = os.path.join(work, "downloads-refused")
    os.mkdir(folder)
    page.downloads_to(folder)
    notes = os.path.join(work, "notes.txt")
    with open(notes, "wb") as f:
        f.write(b"Mario's coins: lots\n" * 20)
    page.open(notes)
    wait_for("the refusal", lambda: "not a save state" in page.text("#message"))
    check('"notes.txt"' in page.text("#message"), f"the refusal names the file as the user knows it: {page.text('#message')}")
    check(not page.element("#save").is_displayed(), "a refused file offers no Save")

    state = os.path.join(work, "Range.zst")
    make_state(state)
    page.open(state)
    wait_for("the ZSNES state", lambda: page.text("#status") == "Range.zst: ZSNES")
    page.retype("Coins", "99999")
    page.retype("Mario Attack", "5")
    page.box("Mario Attack").send_keys("\n")  # Enter saves
    wait_for("the range refusal", lambda: "Coins" in page.text("#message"))
    check("99999" in page.text("#message") and "out of range" in page.text("#message"), page.text("#message"))
    check(page.driver.switch_to.active_element == page.box("Coins"), "the box at fault has the focus")
    # Downloads arrive in order: once the corrected Save's file is there, a download from the
    # refused one would be there too.
    page.retype("Coins", "1234")
    page.box("Coins").send_keys("\n")
    after = downloaded(folder, "Range.zst")
    check(sorted(os.listdir(folder)) == ["Range.zst"], f"the refused Save downloaded nothing: {os.listdir(folder)}")
    check(after[COINS[0] - 1:COINS[0] + 1] == (1234).to_bytes(2, "little"), "the corrected Save wrote Coins")


def accessible_names(page, work):
    state = os.path.join(work, "Names.zst")
    make_state(state)
    page.open(state)
    wait_for("the ZSNES state", lambda: page.text("#status") == "Names.zst: ZSNES")
    for name in ("Coins", "Frog Coins", "Cookies Stored (Yoshi's Island)", "Mario Attack", "Geneo Aval HP",
                 "Items slot 3", "Special Items slot 15", "Equipment slot 1", "Mario weapon", "ToadStool accessory"):
        heard = page.box(name).accessible_name
        check(heard == name, f"a screen reader hears {heard!r} for {name!r}")
    check(page.box("Items slot 1").get_attribute("value") == str(0x60), "Items slot 1 holds the Mushroom")
    check(page.element("#busyNote").is_displayed() is False, "a state on the field gives no battle warning")
    battle = os.path.join(work, "Battle.zst")
    data = bytearray(make_state(battle))
    put(data, BATTLE_HINT, 1)
    with open(battle, "wb") as f:
        f.write(data)
    page.open(battle)
    wait_for("the warning for a state saved in a battle", lambda: page.element("#busyNote").is_displayed())
    check(page.text("#busyNote").startswith("This state looks saved in a battle"), page.text("#busyNote"))
    page.open(state)
    wait_for("the state on the field again", lambda: not page.element("#busyNote").is_displayed())
    # Max HP/FP fills the boxes (the suite's state: Mario at 12 of 40 HP, FP 5 of 30); Save writes them.
    page.element("#mario-max").send_keys("\n")  # as a keyboard user presses it
    boxes = [page.box(n).get_attribute("value") for n in ("Mario HP", "Mario Available HP", "FP", "Available FP")]
    check(boxes == ["40", "40", "99", "99"], f"Max HP/FP fills HP from the maximum and FP with 99: {boxes}")
    # Everything is reachable with Tab, in the page's order.
    focusable = page.driver.execute_script(
        "return [...document.querySelectorAll('input, select, button')].filter(e => !e.disabled && e.offsetParent)"
        ".every(e => e.tabIndex >= 0)")
    check(focusable, "every control takes the focus with Tab")


# Every text the page shows, against the background it is drawn on: the pairs below 4.5:1.
LOW_CONTRAST = """
const channels = (c) => c.match(/[\\d.]+/g).map(Number);
const luminance = (c) => {
  const [r, g, b] = channels(c).slice(0, 3).map((v) => {
    v /= 255;
    return v <= 0.03928 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  });
  return 0.2126 * r + 0.7152 * g + 0.0722 * b;
};
const background = (e) => {
  for (; e; e = e.parentElement) {
    const c = getComputedStyle(e).backgroundColor;
    const v = channels(c);
    if (v.length < 4 || v[3] > 0) return c;
  }
  return 'rgb(255, 255, 255)';
};
const texts = [...document.querySelectorAll('body *')].filter((e) => e.offsetParent !== null && !e.disabled &&
  (['INPUT', 'SELECT', 'BUTTON'].includes(e.tagName) ||
   [...e.childNodes].some((n) => n.nodeType === 3 && n.textContent.trim())));
return texts.map((e) => {
  const [a, b] = [luminance(getComputedStyle(e).color), luminance(background(e))];
  return [e.tagName + '#' + e.id, (e.value || e.textContent).trim().slice(0, 30), (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)];
}).filter((t) => t[2] < 4.5);
"""


def contrast(page):
    for scheme in ("light", "dark"):
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                    {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        low = page.driver.execute_script(LOW_CONTRAST)
        check(not low, f"{scheme}: text below 4.5:1 contrast: {low[:5]}")
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})


IN_PLACE = """
const done = arguments[arguments.length - 1];
(async () => {
  const { saveInPlace } = await import('./inplace.js');
  const core = await (await import('./core.js')).default();
  const bytes = Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0));
  const root = await navigator.storage.getDirectory();
  for await (const name of root.keys()) await root.removeEntry(name, { recursive: true });
  const file = await root.getFileHandle('Game.zst', { create: true });
  const put = async (handle, data) => { const w = await handle.createWritable(); await w.write(data); await w.close(); };
  const read = async (handle) => new Uint8Array(await (await handle.getFile()).arrayBuffer());
  const text = (data) => {
    let binary = '';
    for (let at = 0; at < data.length; at += 8192) binary += String.fromCharCode(...data.subarray(at, at + 8192));
    return btoa(binary);
  };
  await put(file, bytes);
  const layout = core.layout();
  const items = layout.fields.find((f) => f.label === 'Items slot 1').key;
  // What the page's controls hold: the values shown, by key, as the form hands them over.
  const shown = core.openState('Game.zst', await read(file), '').show;
  const held = {};
  for (const field of layout.fields) {
    const value = shown[field.key];
    held[field.key] = field.choices ? { id: value ?? layout.empty } : { text: value === null ? '' : String(value), typed: false };
    if (field.group === 'Items') held[field.key].id = layout.empty;
  }
  held[items].id = 0x66;
  held.coins = { text: '500', typed: true };
  const request = { held: () => held, backup: true };
  const saved = await saveInPlace(core, file, request, root);
  const afterSave = await read(file);
  const backup = await read(await root.getFileHandle('Game.zst.bak'));
  // Another program changes Coins behind the page; the next Save with the old view is refused.
  const moved = afterSave.slice();
  moved[%(coins)d] = 7; moved[%(coins)d + 1] = 0;
  await put(file, moved);
  held.coins = { text: '600', typed: true };
  const stale = await saveInPlace(core, file, { held: () => held, backup: false }, root);
  const afterStale = await read(file);
  done({ ok: saved.ok, message: saved.message || '', file: text(afterSave), backup: text(backup),
         staleOk: stale.ok, staleMessage: stale.message || '', afterStale: text(afterStale), items });
})().catch((e) => done({ error: String(e) }));
"""


def in_place(page, work):
    state = os.path.join(work, "InPlace.zst")
    original = make_state(state)
    script = IN_PLACE % {"coins": COINS[0] - 1}
    result = page.driver.execute_async_script(script, base64.b64encode(original).decode())
    check("error" not in result, f"in place: {result.get('error')}")
    check(result["ok"], f"in place: saved ({result['message']})")
    after = base64.b64decode(result["file"])
    expected = bytearray(original)
    expected[COINS[0] - 1:COINS[0] + 1] = (500).to_bytes(2, "little")
    expected[ITEMS - 1] = PICK_ME_UP  # the Mushroom's slot takes the Pick Me Up; the rest stay empty
    check(after == bytes(expected), "in place: exactly Coins and Items slot 1 changed")
    check(base64.b64decode(result["backup"]) == original, "in place: the .bak holds the file as it was")
    check(not result["staleOk"], "in place: a file changed behind the page is refused")
    check("Coins" in result["staleMessage"], f"in place: the refusal names Coins: {result['staleMessage']}")
    moved = bytearray(after)
    moved[COINS[0] - 1:COINS[0] + 1] = (7).to_bytes(2, "little")
    check(base64.b64decode(result["afterStale"]) == bytes(moved), "in place: the refused save wrote nothing")


# The browser's pickers, answered by the test: "Open a state..." hands over the next handle
# queued, and the folder picker the folder set, or the person's cancel.
PICKERS = """
window.velkarnPicks = [];
window.showOpenFilePicker = async () => [window.velkarnPicks.shift()];
window.showDirectoryPicker = async () => {
  // Held open, as a person takes their time choosing, until the test lets it answer.
  if (window.velkarnHold) await new Promise((resolve) => { window.velkarnRelease = resolve; });
  if (!window.velkarnFolder) throw new DOMException('The user aborted a request.', 'AbortError');
  return window.velkarnFolder;
};
"""

# Puts the state in the origin-private file system under the name given and queues its handle
# for "Open a state..." (one whose writes the browser refuses, when asked), the folder picker
# answering with that folder or not at all; the folder an earlier Save kept is forgotten.
PICK = """
const done = arguments[arguments.length - 1];
(async () => {
  const [data, name, folderGiven, refusing] = [arguments[0], arguments[1], arguments[2], arguments[3]];
  const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
  const root = await navigator.storage.getDirectory();
  for await (const entry of root.keys()) await root.removeEntry(entry, { recursive: true });
  const file = await root.getFileHandle(name, { create: true });
  const w = await file.createWritable(); await w.write(bytes); await w.close();
  await new Promise((resolve, reject) => {
    const open = indexedDB.open('velkarn', 1);
    open.onupgradeneeded = () => open.result.createObjectStore('handles');
    open.onerror = () => reject(open.error);
    open.onsuccess = () => {
      const t = open.result.transaction('handles', 'readwrite');
      t.objectStore('handles').delete('stateFolder');
      t.oncomplete = () => { open.result.close(); resolve(); };
    };
  });
  window.velkarnFolder = folderGiven ? root : null;
  window.velkarnPicks.push(refusing ? {
    kind: 'file', name: file.name, getFile: () => file.getFile(),
    createWritable: async () => { throw new DOMException('Write permission was denied.', 'NotAllowedError'); },
  } : file);
  done('');
})().catch((e) => done(String(e)));
"""

# The files of the origin-private file system (or of a folder in it), by name, as base64.
READ_PRIVATE = """
const done = arguments[arguments.length - 1];
(async () => {
  const root = await navigator.storage.getDirectory();
  const folder = arguments[0] ? await root.getDirectoryHandle(arguments[0]) : root;
  const files = {};
  for await (const [name, handle] of folder.entries()) {
    if (handle.kind !== 'file') continue;
    const data = new Uint8Array(await (await handle.getFile()).arrayBuffer());
    let binary = '';
    for (let at = 0; at < data.length; at += 8192) binary += String.fromCharCode(...data.subarray(at, at + 8192));
    files[name] = btoa(binary);
  }
  done(files);
})().catch((e) => done({ error: String(e) }));
"""


# Puts bytes (base64) in a file of the origin-private file system, as another program would.
PUT_PRIVATE = """
const done = arguments[arguments.length - 1];
(async () => {
  const file = await (await navigator.storage.getDirectory()).getFileHandle(arguments[0], { create: true });
  const w = await file.createWritable();
  await w.write(Uint8Array.from(atob(arguments[1]), (c) => c.charCodeAt(0)));
  await w.close();
  done('');
})().catch((e) => done(String(e)));
"""


def private_files(page, folder=None):
    files = page.driver.execute_async_script(READ_PRIVATE, folder)
    check("error" not in files, f"reading the private files: {files.get('error')}")
    return {name: base64.b64decode(data) for name, data in files.items()}


def with_coins(data, coins, frog=None):
    expected = bytearray(data)
    put(expected, COINS, coins)
    if frog is not None:
        put(expected, FROG_COINS, frog)
    return bytes(expected)


def pick(page, original, folder_given, refusing):
    failed = page.driver.execute_async_script(PICK, base64.b64encode(original).decode(), "Game.zst", folder_given,
                                              refusing)
    check(not failed, f"setting up the pick: {failed}")
    page.element("#pick").click()
    wait_for("the picked state", lambda: page.text("#status") == "Game.zst: ZSNES")


def saved(page, what):
    """Presses Save, as a person does, and waits for the page's answer: Save is pressed again
    only once the one before has ended."""
    page.driver.execute_script("document.getElementById('message').textContent = ''")
    page.element("#save").click()
    return wait_for(what, lambda: page.driver.execute_script(
        "return !document.getElementById('save').disabled && document.getElementById('message').textContent"))


def saving_in_place(page, work):
    """Backup and a write the browser refuses, through the real checkbox and Save button with
    files in the origin-private file system: the .bak holds the bytes from before each write;
    a folder refused stops the Save; after a refused write the page edits on from the copy it
    downloaded, so a second edit's download holds both."""
    original = make_state(os.path.join(work, "Game.zst"))
    pick(page, original, folder_given=True, refusing=False)
    page.element("#backup").click()
    page.retype("Coins", "100")
    check(saved(page, "the first Save") == "Cheated!", f"backup: {page.text('#message')}")
    files = private_files(page)
    check(files["Game.zst"] == with_coins(original, 100), "backup: the state holds Coins 100")
    check(files.get("Game.zst.bak") == original, "backup: the .bak holds the state as it was before the Save")
    page.retype("Coins", "200")
    check(saved(page, "the second Save") == "Cheated!", f"backup again: {page.text('#message')}")
    files = private_files(page)
    check(files["Game.zst"] == with_coins(original, 200), "backup again: the state holds Coins 200")
    check(files["Game.zst.bak"] == with_coins(original, 100), "backup again: the .bak holds the first Save's bytes")

    # While the folder is being chosen the Save waits, its controls disabled; what was typed
    # meanwhile is what it writes.
    pick(page, original, folder_given=True, refusing=False)
    page.element("#backup").click()
    page.retype("Coins", "300")
    page.driver.execute_script("window.velkarnHold = true; window.velkarnRelease = null;")
    page.element("#save").click()
    wait_for("the folder picker", lambda: page.driver.execute_script("return !!window.velkarnRelease"))
    enabled = page.driver.execute_script(
        "return ['save', 'pick', 'file'].filter((id) => !document.getElementById(id).disabled)")
    check(enabled == [], f"while a Save runs, these still take a press: {enabled}")
    page.retype("Coins", "350")
    page.driver.execute_script("window.velkarnHold = false; window.velkarnRelease();")
    wait_for("the held Save", lambda: page.driver.execute_script(
        "return !document.getElementById('save').disabled && document.getElementById('message').textContent === 'Cheated!'"))
    check(private_files(page)["Game.zst"] == with_coins(original, 350), "the Save wrote what was typed while it waited")
    # The emulator saves over it in a battle: the next Save's note follows the file.
    check(not page.element("#busyNote").is_displayed(), "a state on the field gives no battle warning")
    battle = bytearray(with_coins(original, 350))
    put(battle, BATTLE_HINT, 1)
    page.driver.execute_async_script(PUT_PRIVATE, "Game.zst", base64.b64encode(bytes(battle)).decode())
    page.retype("Coins", "360")
    check(saved(page, "the Save over the battle") == "Cheated!", f"battle: {page.text('#message')}")
    check(page.element("#busyNote").is_displayed(), "after the Save, the note warns of the state saved in a battle")

    pick(page, original, folder_given=False, refusing=False)
    page.element("#backup").click()
    page.retype("Coins", "300")
    said = saved(page, "the Save without a folder")
    check(said == 'The backup copy "Game.zst.bak" could not be written: the state\'s folder was not chosen. '
          "Nothing was changed.", f"no folder: {said}")
    check(private_files(page) == {"Game.zst": original}, "no folder: the state is as it was, and no .bak")

    folder = os.path.join(work, "downloads-refused-write")
    os.mkdir(folder)
    page.downloads_to(folder)
    pick(page, original, folder_given=True, refusing=True)
    page.retype("Coins", "100")
    said = saved(page, "the refused write")
    check(said == 'The browser does not let this page write "Game.zst" (Write permission was denied.), so the '
          "edited state was downloaded instead. Cheated!", f"refused: {said}")
    check(downloaded(folder, "Game.zst") == with_coins(original, 100), "refused: the download holds Coins 100")
    check("Edited from the copy downloaded at the last Save" in page.text("#status"),
          f"refused: the status line says the file on disk is not the one edited: {page.text('#status')}")
    check(not page.element("#backupBox").is_displayed(), "refused: no Backup for a copy")
    page.retype("Frog Coins", "5")
    # A folder of its own: the driver's downloads do not rename a second file of one name.
    again = os.path.join(work, "downloads-after-refusal")
    os.mkdir(again)
    page.downloads_to(again)
    check(saved(page, "the Save after the refusal") == "Cheated!", f"after: {page.text('#message')}")
    check(downloaded(again, "Game.zst") == with_coins(original, 100, frog=5),
          "after: the second download holds both edits")
    check(private_files(page) == {"Game.zst": original}, "refused: the file the browser kept is as it was")


HOSTILE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "corpus", "bsz",
                                        "states-claiming-16-mib-each"))


def hostile_archive(page, work):
    """An archive of 70 states each claiming 16 MiB is refused within a second, in the core's
    sentence; a state opened after it opens."""
    archive = os.path.join(work, "Hoard.bsz")
    shutil.copyfile(HOSTILE, archive)
    page.open(archive)
    said = wait_for("the hostile archive's refusal", lambda: page.text("#message"))
    check(said == 'The file "Hoard.bsz" is a bsnes archive whose state "Managed/Hoard 1.bst" unpacks to 16777000 '
          "bytes, a length Velkarn has not measured for the game's cartridge: it may be another game's state, and "
          "Velkarn does not guess where it keeps the game's memory.", f"hostile: {said}")
    took = page.driver.execute_script("return performance.getEntriesByName('velkarn-open').at(-1).duration")
    check(took < 1000, f"hostile: refused in {took:.0f} ms, not within a second")
    state = os.path.join(work, "After.zst")
    make_state(state)
    page.open(state)
    wait_for("a state after the hostile archive", lambda: page.status()[0] == "After.zst: ZSNES" and page.status()[2] == "999")


# Every text a person reads on the page (text nodes of shown elements, the names and
# descriptions given in attributes), for the pseudo-language's check.
SHOWN_TEXTS = """
const texts = [];
for (const e of document.querySelectorAll('body *')) {
  // The slots' items are the game's names; the language chooser names each language in itself.
  if (e.offsetParent === null || e.closest('select')) continue;
  for (const n of e.childNodes) if (n.nodeType === 3 && n.textContent.trim()) texts.push(n.textContent.trim());
  for (const a of ['aria-label', 'title', 'placeholder']) if (e.getAttribute(a)) texts.push(e.getAttribute(a));
}
return texts;
"""


def speak(page, language):
    """Chooses a language in the page's chooser, as a person does."""
    page.driver.execute_script(
        "const c = document.getElementById('language'); c.value = arguments[0];"
        " c.dispatchEvent(new Event('change'));", language)
    wait_for(f"the page in {language}", lambda: page.driver.execute_script("return document.documentElement.lang") == language)


def languages(page, work):
    """A browser that asks for German gets the page in German, the core's sentences too; the
    chooser switches to another language, which a reload keeps; at 360 px no language makes
    the page scroll sideways."""
    driver = page.driver
    url = driver.current_url
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "Object.defineProperty(navigator, 'languages', { get: () => ['de-DE', 'de', 'en'] });"})
    try:
        driver.execute_script("localStorage.removeItem('velkarn.language')")
        page.__init__(driver, url)
        check(driver.execute_script("return document.documentElement.lang") == "de", "a German browser: German")
        check(page.text("#opening-title") == "Spielstand öffnen", f"German heading: {page.text('#opening-title')}")
        state = os.path.join(work, "Sprache.zst")
        make_state(state)
        page.open(state)
        wait_for("the state in German", lambda: page.text("#status") == "Sprache.zst: ZSNES")
        page.retype("Münzen", "12x")
        page.element("#save").click()
        wait_for("the refusal in German", lambda: page.text("#message").startswith("Münzen:"))
        said = page.text("#message")
        check(said == 'Münzen: "12x" ist keine Zahl. Schreiben Sie Zahlen wie 1.000 oder 12,5. Geben Sie eine ganze Zahl von -32768 bis 32767 ein.', said)
        check(page.box("Mario Magieabwehr") is not None, "Mario's labels in German")
        # A German "1.000" is a thousand, shown back as plain digits.
        page.retype("Münzen", "1.000")
        page.element("#save").click()
        wait_for("1.000 saved as 1000", lambda: page.box("Münzen").get_attribute("value") == "1000")
        # A phone's keypad offers the minus where a field can be negative, the decimal
        # separator everywhere.
        modes = driver.execute_script("return ['coins', 'mario.level'].map((k) => document.getElementById(`field-${k}`).inputMode)")
        check(modes == ["text", "decimal"], f"keypads: {modes}")
        page.retype("Münzen", "12")
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
        for language in ("de", "fr", "it", "pt-BR", "en", "es"):
            speak(page, language)
            fit = driver.execute_script(PHONE_FIT)
            check(fit["scrollWidth"] <= fit["clientWidth"], f"{language} at 360 px scrolls sideways ({fit['scrollWidth']} px)")
            check(not fit["misfits"], f"{language} at 360 px: controls outside the screen: {fit['misfits'][:5]}")
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        check(page.text("#opening-title") == "Abrir un estado", f"Spanish heading: {page.text('#opening-title')}")
        check(page.box("Monedas").get_attribute("value") == "12", "the typed value stays across a change of language")
        page.__init__(driver, url)
        check(driver.execute_script("return document.documentElement.lang") == "es", "a reload keeps Spanish")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
        # English again from the next load on (the offline check loads the page again).
        driver.execute_script("localStorage.setItem('velkarn.language', 'en')")


def pseudo_language(driver, pseudo_page, work):
    """In the pseudo-language, from a copy of the page that carries its catalog too, every
    text a person reads comes from the catalog."""
    server = serve(pseudo_page)
    # The language chosen before, as the chooser keeps it: the page starts in it.
    script = driver.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {
        "source": "localStorage.setItem('velkarn.language', 'xx');"})
    try:
        pseudo = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
        state = os.path.join(work, "Pseudo.zst")
        make_state(state)
        pseudo.open(state)
        wait_for("the state in the pseudo-language", lambda: pseudo.text("#status") == "Pseudo.zst: ZSNES")
        names = {"Velkarn", "Pseudo.zst: ZSNES", "Mario", "Mallow", "Geneo", "Bowser", "ToadStool"}
        unmarked = [t for t in driver.execute_script(SHOWN_TEXTS)
                    if "xxx" not in t and t not in names and not t.isdigit() and not t.startswith("Velkarn ")]
        check(not unmarked, f"texts that missed the catalog: {unmarked[:8]}")
    finally:
        driver.execute_cdp_cmd("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
        server.shutdown()
        server.server_close()


def pseudo_page(page_folder, pseudo_catalogs, work):
    """A copy of the page whose catalogs hold the pseudo-language beside the others."""
    folder = os.path.join(work, "pseudo-page")
    shutil.copytree(page_folder, folder, ignore=shutil.ignore_patterns("sw.js", "velkarn.html", "*.png"))
    shutil.copyfile(pseudo_catalogs, os.path.join(folder, "catalogs.js"))
    return folder


def core_missing(driver, page_folder):
    """A page whose core does not load says so in its own words."""
    folder = tempfile.mkdtemp(prefix="velkarn-no-core-")
    try:
        for name in os.listdir(page_folder):
            if name not in ("core.wasm", "sw.js"):
                shutil.copyfile(os.path.join(page_folder, name), os.path.join(folder, name))
        server = serve(folder)
        try:
            page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
            check(driver.execute_script("return document.body.dataset.ready") == "failed", "no core: the page failed")
            said = page.text("#message")
            check(said.startswith("Velkarn could not start in this browser: its core did not load."), f"no core: {said}")
            check(not page.element("#file").is_enabled(), "no core: nothing can be opened")
        finally:
            server.shutdown()
            server.server_close()
    finally:
        shutil.rmtree(folder, ignore_errors=True)


def no_requests_after_load(page, loaded):
    now = page.driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
    check(now == loaded, f"the page asked for more after loading: {sorted(set(now) - set(loaded))}")
    origin = page.driver.execute_script("return location.origin")
    check(all(name.startswith(origin) for name in loaded), f"every file comes from the page's own host: {loaded}")


def offline(page, server):
    """Once loaded, the page comes back with its server gone: the service worker keeps it."""
    wait_for("the service worker to take the page",
             lambda: page.driver.execute_script("return navigator.serviceWorker.controller !== null"))
    server.shutdown()
    server.server_close()
    page.driver.refresh()
    wait_for("the page to start offline", lambda: page.driver.execute_script("return document.body.dataset.ready"))
    state = os.path.join(tempfile.mkdtemp(prefix="velkarn-offline-"), "Offline.zst")
    make_state(state)
    page.open(state)
    wait_for("the state offline", lambda: page.text("#status") == "Offline.zst: ZSNES")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="the folder scripts/web --build-only wrote")
    parser.add_argument("--pseudo-catalogs", required=True,
                        help="the page's catalogs with the build's pseudo-language among them")
    args = parser.parse_args()
    check(os.path.exists(os.path.join(args.page, "core.wasm")), f"no page in {args.page}")
    server = serve(args.page)
    driver, profile = start_browser()
    work = tempfile.mkdtemp(prefix="velkarn-web-")
    try:
        page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
        loaded = driver.execute_script("return performance.getEntriesByType('resource').map(e => e.name)")
        edit_each_kind(page, work)
        opens_every_kind(page)
        choose_state(page, work)
        pictures(page, work)
        phone(page)
        folders_by_platform(page, work)
        refusals(page, work)
        accessible_names(page, work)
        contrast(page)
        no_requests_after_load(page, loaded)
        in_place(page, work)
        hostile_archive(page, work)
        installable(page)
        with stand_ins(page):
            launched(page, work)
            openemu_bundle(page)
            saving_in_place(page, work)
        languages(page, work)
        offline(page, server)
        one_file(driver, args.page, work)
        core_missing(driver, args.page)
        pseudo_language(driver, pseudo_page(args.page, args.pseudo_catalogs, work), work)
    except Failure as failure:
        driver.save_screenshot(os.path.join(work, "failure.png"))
        print(f"FAILED: {failure} (screenshot in {work})", file=sys.stderr)
        return 1
    finally:
        driver.quit()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    shutil.rmtree(work, ignore_errors=True)
    print("the page opened, edited and saved every kind, refused what it must, and asked for nothing after loading")
    return 0


if __name__ == "__main__":
    sys.exit(main())
