#!/usr/bin/env python3
"""Times the page in this machine's Chromium, headless: a state dropped on the page until its
values are shown, and a Save (download) of a Snes9x gzip state, each the median of several
runs as the page measures them (performance.measure). Also prints the page's size.
    bench/web.py --page build/web/page
Given --page more than once (an older build beside this one, say), the pages take turns in
every run, so a busy machine slows them alike."""
import argparse
import base64
import os
import statistics
import sys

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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, action="append")
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    for folder in args.page:
        total = sum(os.path.getsize(os.path.join(folder, f)) for f in os.listdir(folder))
        print(f"{folder}: {len(os.listdir(folder))} files, {total:,} bytes")
        for f in sorted(os.listdir(folder)):
            print(f"  {f}: {os.path.getsize(os.path.join(folder, f)):,}")
    servers = [serve(folder) for folder in args.page]
    driver, _ = start_browser()
    results = {folder: {} for folder in args.page}
    try:
        for run in range(args.runs):
            for folder, server in zip(args.page, servers):
                page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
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
            server.shutdown()


if __name__ == "__main__":
    main()
