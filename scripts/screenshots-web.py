#!/usr/bin/env python3
"""Remakes the README's pictures of the page: a state open in headless Chromium, light and
dark, the whole page each; and the top of the page on a phone (390 x 844).
    scripts/screenshots-web.py --page build-web/page --out docs/images"""
import argparse
import base64
import os
import sys
import tempfile

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, here)
sys.path.insert(0, os.path.join(here, "..", "tests", "e2e"))
from screenshots import demo_state  # noqa: E402
from web_page import Page, serve, start_browser, wait_for  # noqa: E402


def phone(driver, size, scroll, out):
    """The screen of a phone of that size, scrolled by the script given."""
    driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                           {"width": size[0], "height": size[1], "deviceScaleFactor": 1, "mobile": True})
    driver.execute_script(scroll)
    shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png"})
    with open(out, "wb") as f:
        f.write(base64.b64decode(shot["data"]))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    server = serve(args.page)
    driver, _ = start_browser()
    try:
        state = os.path.join(tempfile.mkdtemp(prefix="velkarn-pictures-"), "Super Mario RPG.zst")
        demo_state(state)
        for scheme, name in (("light", "web-page.png"), ("dark", "web-page-dark.png")):
            driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                   {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
            page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
            page.open(state)
            wait_for("the state", lambda: page.text("#status").endswith(": ZSNES"))
            height = driver.execute_script("return document.documentElement.scrollHeight")
            driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                   {"width": 1200, "height": height, "deviceScaleFactor": 1, "mobile": False})
            shot = driver.execute_cdp_cmd("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True})
            with open(os.path.join(args.out, name), "wb") as f:
                f.write(base64.b64decode(shot["data"]))
            driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
        page = Page(driver, f"http://127.0.0.1:{server.server_address[1]}/")
        page.open(state)
        wait_for("the state", lambda: page.text("#status").endswith(": ZSNES"))
        phone(driver, (390, 844), "document.getElementById('status').scrollIntoView()",
              os.path.join(args.out, "web-page-phone.png"))
        # A smaller phone, the page in Spanish from its chooser.
        driver.execute_script("const c = document.getElementById('language'); c.value = 'es';"
                              " c.dispatchEvent(new Event('change'));")
        wait_for("the page in Spanish", lambda: driver.execute_script("return document.documentElement.lang") == "es")
        phone(driver, (360, 740), "window.scrollTo(0, 0)", os.path.join(args.out, "web-page-phone-es.png"))
        driver.execute_script("localStorage.removeItem('velkarn.language')")
        driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
    finally:
        driver.quit()
        server.shutdown()


if __name__ == "__main__":
    main()
