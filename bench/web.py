#!/usr/bin/env python3
"""Times the page in this machine's Chromium, headless: a state dropped on the page until its
values are shown, and a Save (download) of a Snes9x gzip state, each the median of several
runs as the page measures them (performance.measure). Also prints the page's size.
    bench/web.py --page build/web/page"""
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


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--runs", type=int, default=7)
    args = parser.parse_args()
    total = sum(os.path.getsize(os.path.join(args.page, f)) for f in os.listdir(args.page))
    print(f"page: {len(os.listdir(args.page))} files, {total:,} bytes")
    for f in sorted(os.listdir(args.page)):
        print(f"  {f}: {os.path.getsize(os.path.join(args.page, f)):,}")
    server = serve(args.page)
    driver, _ = start_browser()
    try:
        page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
        page.downloads_to("/tmp")
        for fixture in ("snes9x_sa1.state", "snes9x_sa1.000", "retroarch_snes9x_sa1.state", "mesen2_sa1.mss"):
            with open(os.path.join(FIXTURES, fixture), "rb") as f:
                data = f.read()
            times = []
            for _ in range(args.runs):
                driver.execute_script(DROP, fixture, base64.b64encode(data).decode())
                times.append(wait_for("the values", lambda: driver.execute_script(MEASURED, "velkarn-open")))
            print(f"drop {fixture} ({len(data):,} bytes) to values shown: median {statistics.median(times):.1f} ms"
                  f" (min {min(times):.1f}, max {max(times):.1f})")
        with open(os.path.join(FIXTURES, "snes9x_sa1.000"), "rb") as f:
            data = f.read()
        times = []
        for run in range(args.runs):
            driver.execute_script(DROP, "bench.000", base64.b64encode(data).decode())
            wait_for("the values", lambda: driver.execute_script(MEASURED, "velkarn-open"))
            page.retype("Coins", str(100 + run))
            page.element("#save").click()
            times.append(wait_for("the save", lambda: driver.execute_script(MEASURED, "velkarn-save")))
        print(f"Save of snes9x_sa1.000 (gzip, {len(data):,} bytes): median {statistics.median(times):.1f} ms"
              f" (min {min(times):.1f}, max {max(times):.1f})")
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
