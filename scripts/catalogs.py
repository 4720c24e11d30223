#!/usr/bin/env python3
"""Writes the page's catalogs (an ES module, catalogs.js) from the same .po files the desktop's
are built from, read by translate-toolkit: for each language its translations by English text
(a list of forms for a counted text) and its plural rule. Untranslated and fuzzy entries are
left out, so the English stands there. The JSON is deflated (zlib, which the page's pako
inflates) and written as base64: the single-file page carries every language and stays small.
    scripts/catalogs.py OUT.js PO... (each named LL.po or LL_CC.po)"""
import base64
import json
import os
import sys
import zlib

from translate.storage import po

# The plural rules the page knows, as the .po files' headers write them: whether 1 alone is
# singular (English, German, Spanish, Italian) or 0 and 1 are (French, Brazilian Portuguese).
RULES = {"(n != 1)": False, "(n > 1)": True}


def catalog(path):
    store = po.pofile.parsefile(path)
    header = store.parseheader()
    plural = header.get("Plural-Forms", "")
    expression = plural.split("plural=", 1)[-1].strip().rstrip(";").strip()
    if not expression.startswith("("):
        expression = "(" + expression + ")"
    if expression not in RULES:
        sys.exit(f"catalogs.py: {path}: a plural rule the page does not know: {plural!r}")
    entries = {}
    for unit in store.units:
        if unit.isheader() or not unit.istranslated() or unit.isfuzzy() or unit.isobsolete():
            continue
        if unit.hasplural():
            entries[str(unit.source.strings[0])] = [str(s) for s in unit.target.strings]
        else:
            entries[str(unit.source)] = str(unit.target)
    return {"manyAfterOne": RULES[expression], "entries": entries}


def main():
    out, paths = sys.argv[1], sys.argv[2:]
    catalogs = {os.path.basename(p)[:-3]: catalog(p) for p in paths}
    text = json.dumps(catalogs, ensure_ascii=False, separators=(",", ":"), sort_keys=True)
    packed = base64.b64encode(zlib.compress(text.encode("utf-8"), 9)).decode("ascii")
    with open(out, "w", encoding="utf-8") as f:
        f.write("// Made by scripts/catalogs.py from po/*.po: do not edit.\nexport default '" + packed + "';\n")


if __name__ == "__main__":
    main()
