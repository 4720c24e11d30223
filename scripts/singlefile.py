#!/usr/bin/env python3
"""Writes the page as one HTML file to keep and open from disk (file://): its modules bundled
into one inline module by esbuild, pako and its CRC-32 inline, the core's WebAssembly inline
as base64 that the page decodes itself, the style inline; every inline script and style
allowed by its hash, nothing from elsewhere, no manifest and no offline worker.
    scripts/singlefile.py PAGE_FOLDER OUT.html VERSION"""
import base64
import hashlib
import html
import os
import re
import subprocess
import sys
import tempfile


def replaced(text, old, new):
    """The text with old, which must stand there exactly once, made new."""
    if text.count(old) != 1:
        sys.exit(f"singlefile.py: {old[:60]!r} stands {text.count(old)} times in index.html, not once")
    return text.replace(old, new)


def substituted(text, pattern, new, times=1):
    """The text with pattern, which must match exactly `times` times (at least once for None), made new."""
    result, count = re.subn(pattern, lambda _: new, text, flags=re.S)
    if count == 0 or (times is not None and count != times):
        sys.exit(f"singlefile.py: {pattern!r} matches {count} times in index.html, not {times or 'at least once'}")
    return result


def inlined(code, tag):
    """Code to put between <tag> and </tag>: it must not end the element itself."""
    if re.search("</" + tag, code, re.I):
        sys.exit(f"singlefile.py: inlined code holds </{tag}, which would end its element early")
    return code


def sha256(text):
    return "'sha256-" + base64.b64encode(hashlib.sha256(text.encode()).digest()).decode() + "'"


def main():
    page, out, version = sys.argv[1], sys.argv[2], sys.argv[3]
    read = lambda name: open(os.path.join(page, name), encoding="utf-8").read()
    with tempfile.TemporaryDirectory() as work:
        bundle = os.path.join(work, "bundle.js")
        subprocess.run(["esbuild", os.path.join(page, "app.js"), "--bundle", "--format=esm", "--target=es2022",
                        "--minify", "--log-level=warning", "--outfile=" + bundle], check=True)
        module = open(bundle, encoding="utf-8").read()
    with open(os.path.join(page, "core.wasm"), "rb") as f:
        wasm = base64.b64encode(f.read()).decode()
    # The core's bytes, for the module to hand to the loader instead of fetching core.wasm.
    core = ("globalThis.velkarnWasm = Uint8Array.from(atob('" + wasm + "'), (c) => c.charCodeAt(0));")
    classic = [inlined(c, "script") for c in (read("pako.min.js"), read("crc32.js"), core)]
    module = inlined(module, "script")
    style = inlined(read("style.css"), "style")
    with open(os.path.join(page, "velkarn.svg"), "rb") as f:
        icon = "data:image/svg+xml;base64," + base64.b64encode(f.read()).decode()

    text = read("index.html")
    scripts = "".join("<script>" + s + "</script>\n" for s in classic) + '<script type="module">' + module + "</script>"
    policy = ("default-src 'none'; script-src " + " ".join(sha256(s) for s in classic + [module]) +
              " 'wasm-unsafe-eval'; style-src " + sha256(style) +
              "; img-src data: blob:; connect-src 'none'; object-src 'none'; base-uri 'none'; form-action 'none'")
    text = substituted(text, r'content="default-src[^"]*"', 'content="' + html.escape(policy, quote=False) + '"')
    text = substituted(text, r'<link rel="manifest"[^>]*>\n', "")
    text = replaced(text, '<link rel="stylesheet" href="style.css">', "<style>" + style + "</style>")
    text = substituted(text, r"<!-- Everything the page runs.*?-->\n", "")
    text = substituted(text, r'<link rel="(?:preload|modulepreload)"[^>]*>\n', "", times=None)
    text = replaced(text, '<script src="pako.min.js" defer></script>\n<script src="crc32.js" defer></script>\n'
                    '<script type="module" src="app.js"></script>', scripts)
    text = replaced(text, 'href="velkarn.svg"', 'href="' + icon + '"')
    text = replaced(text, 'src="velkarn.svg"', 'src="' + icon + '"')
    kept = ("<p id=\"oneFile\" data-version=\"" + html.escape(version) + "\">This is Velkarn " + html.escape(version) + " as one file: it works opened from disk, "
            "without a web server. It needs no offline worker; where the browser keeps no storage for files opened "
            "from disk, it asks for the state's folder at each Save with Backup.</p>")
    text = replaced(text, "<footer>", "<footer>" + kept)
    # Nothing of the served page's files may be left for the one file to ask for.
    for leftover in ('src="app.js"', 'href="style.css"', 'src="pako.min.js"', 'src="crc32.js"'):
        if leftover in text:
            sys.exit(f"singlefile.py: the one file still names {leftover}")
    with open(out, "w", encoding="utf-8") as f:
        f.write(text)


if __name__ == "__main__":
    main()
