#!/usr/bin/env python3
"""Times the page in this machine's Chromium, headless: a state dropped on the page until its
values are shown, and a Save (download) of a Snes9x gzip state, each the median of several
runs as the page measures them (performance.measure). Also prints the page's size.
    bench/web.py --page build/web/page [--page build/web/page/velkarn.html]
Given --page more than once (an older build beside this one, say, or the single file, which
is opened from disk), the pages take turns in every run, so a busy machine slows them alike.
    bench/web.py --page build/web/page --ready
times instead, in fresh Chromiums, navigation to a page ready to open a state: the served
page and the single file beside the page's HTML and CSS alone."""
import argparse
import base64
import os
import re
import shutil
import statistics
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "e2e"))
from web_page import FIXTURES, Page, serve, start_browser, wait_for  # noqa: E402

DROP = """
const [name, data] = arguments;
const bytes = Uint8Array.from(atob(data), (c) => c.charCodeAt(0));
const transfer = new DataTransfer();
transfer.items.add(new File([bytes], name));
performance.clearMeasures();
document.dispatchEvent(new DragEvent('drop', { dataTransfer: transfer, bubbles: true, cancelable: true }));
"""
MEASURED = "const m = performance.getEntriesByName(arguments[0], 'measure'); return m.length ? m[m.length - 1].duration : null"
DROPPED = ("snes9x_sa1.state", "snes9x_sa1.000", "retroarch_snes9x_sa1.state", "mesen2_sa1.mss")
SAVED = "snes9x_sa1.000"


def fixture(name):
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


def one_run(page, run):
    """Each drop's time to values shown, then a Save's, in milliseconds."""
    driver = page.driver
    times = {}
    for name in DROPPED:
        driver.execute_script(DROP, name, base64.b64encode(fixture(name)).decode())
        times["drop " + name] = wait_for("the values", lambda: driver.execute_script(MEASURED, "velkarn-open"))
    driver.execute_script(DROP, "bench.000", base64.b64encode(fixture(SAVED)).decode())
    wait_for("the values", lambda: driver.execute_script(MEASURED, "velkarn-open"))
    page.retype("Coins", str(100 + run))
    page.element("#save").click()
    times["Save " + SAVED] = wait_for("the save", lambda: driver.execute_script(MEASURED, "velkarn-save"))
    return times


READY = """
const mark = performance.getEntriesByName('velkarn-ready')[0];
if (mark) return mark.startTime;
const navigation = performance.getEntriesByType('navigation')[0];
return navigation && navigation.loadEventEnd > 0 ? navigation.loadEventEnd : null;
"""


def plain_copy(folder, into):
    """The page's HTML and CSS alone: what a browser does before any script of ours runs."""
    with open(os.path.join(folder, "index.html"), encoding="utf-8") as f:
        text = f.read()
    text = re.sub(r"<script[^>]*>.*?</script>\n?", "", text, flags=re.S)
    text = re.sub(r'<link rel="manifest"[^>]*>\n?', "", text)
    with open(os.path.join(into, "index.html"), "w", encoding="utf-8") as f:
        f.write(text)
    for name in ("style.css", "velkarn.svg"):
        shutil.copy(os.path.join(folder, name), into)


def ready_rows(folder, runs):
    """From navigation to a page ready to open a state, each sample in a fresh Chromium: the
    served page, the single file from disk, and the page's HTML and CSS alone."""
    plain = tempfile.mkdtemp(prefix="velkarn-plain-")
    plain_copy(folder, plain)
    served, alone = serve(folder), serve(plain)
    variants = [("served page", f"http://127.0.0.1:{served.server_address[1]}/"),
                ("single file from file://", "file://" + os.path.abspath(os.path.join(folder, "velkarn.html"))),
                ("HTML and CSS alone", f"http://127.0.0.1:{alone.server_address[1]}/")]
    times = {name: [] for name, _ in variants}
    try:
        for _ in range(runs):
            for name, url in variants:
                driver, profile = start_browser()
                try:
                    driver.get(url)
                    times[name].append(wait_for("ready", lambda: driver.execute_script(READY)))
                finally:
                    driver.quit()
                    shutil.rmtree(profile, ignore_errors=True)
    finally:
        served.shutdown()
        alone.shutdown()
        shutil.rmtree(plain, ignore_errors=True)
    floor = statistics.median(times["HTML and CSS alone"])
    for name, _ in variants:
        median = statistics.median(times[name])
        print(f"navigation to ready, {name}: median {median:.0f} ms (min {min(times[name]):.0f}, "
              f"max {max(times[name]):.0f}), {median / floor:.1f} x the HTML and CSS alone")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, action="append")
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--ready", action="store_true", help="only the rows from navigation to ready")
    args = parser.parse_args()
    if args.ready:
        ready_rows(args.page[-1], args.runs)
        return
    for folder in args.page:
        if folder.endswith(".html"):
            print(f"{folder}: {os.path.getsize(folder):,} bytes")
            continue
        total = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder))
        print(f"{folder}: {len(os.listdir(folder))} files, {total:,} bytes")
        for f in sorted(os.listdir(folder)):
            print(f"  {f}: {os.path.getsize(os.path.join(folder, f)):,}")
    # A folder is served; a single .html file is opened from disk.
    servers = [None if folder.endswith(".html") else serve(folder) for folder in args.page]
    driver, _ = start_browser()
    results = {folder: {} for folder in args.page}
    try:
        for run in range(args.runs):
            for folder, server in zip(args.page, servers):
                url = "file://" + os.path.abspath(folder) if server is None else f"http://127.0.0.1:{server.server_address[1]}/"
                page = Page(driver, url)
                page.downloads_to("/tmp")
                for key, value in one_run(page, run).items():
                    results[folder].setdefault(key, []).append(value)
        for key in results[args.page[0]]:
            for folder in args.page:
                times = results[folder][key]
                print(f"{key} ({folder}): median {statistics.median(times):.1f} ms"
                      f" (min {min(times):.1f}, max {max(times):.1f})")
    finally:
        driver.quit()
        for server in servers:
            if server is not None:
                server.shutdown()


if __name__ == "__main__":
    main()
