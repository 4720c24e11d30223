#!/usr/bin/env python3
"""The command line in every language: under LANG=xx_YY.UTF-8 (a locale no machine here has
generated) a mistyped value is refused in that language with the same exit code, while what
--show and --show --json print for programs is exactly what they print under C. In the
pseudo-language, every sentence a person reads on standard error comes from the catalog.
    languages.py VELKARN STATE"""
import os
import re
import shutil
import subprocess
import sys
import tempfile

# The refusal of "--set coins=12x", as each language says it.
REFUSALS = [
    ("C", 'coins: "12x" is not a number. Enter a whole number from -32768 to 32767.'),
    ("de_DE.UTF-8", 'coins: "12x" ist keine Zahl. Geben Sie eine ganze Zahl von -32768 bis 32767 ein.'),
    ("es_ES.UTF-8", 'coins: "12x" no es un número. Escribe un número entero de -32768 a 32767.'),
    ("fr_FR.UTF-8", 'coins : "12x" n\'est pas un nombre. Entrez un nombre entier de -32768 à 32767.'),
    ("it_IT.UTF-8", 'coins: "12x" non è un numero. Inserisci un numero intero da -32768 a 32767.'),
    ("pt_BR.UTF-8", 'coins: "12x" não é um número. Digite um número inteiro de -32768 a 32767.'),
]

# Lines that are names or Qt's own (Qt's catalogs translate those), not Velkarn's sentences.
NOT_OURS = ("Usage:", "Options:", "Arguments:", "-h, --help", "--help-all", "-v, --version", "file ", "[FILE]")


def run(velkarn, environment, *arguments):
    env = {k: v for k, v in os.environ.items() if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG")}
    env.update(environment)
    env.pop("DISPLAY", None)
    return subprocess.run([velkarn, *arguments], capture_output=True, text=True, env=env, timeout=30)


def main():
    velkarn, fixture = sys.argv[1], sys.argv[2]
    faults = []
    with tempfile.TemporaryDirectory() as work:
        state = os.path.join(work, os.path.basename(fixture))
        shutil.copyfile(fixture, state)
        before = open(state, "rb").read()
        shown = {flags: run(velkarn, {"LANG": "C"}, *flags, state).stdout for flags in (("--show",), ("--show", "--json"))}
        for lang, refusal in REFUSALS:
            answer = run(velkarn, {"LANG": lang}, "--set", "coins=12x", state)
            if answer.returncode != 2 or answer.stderr.strip() != refusal:
                faults.append(f"{lang}: exit {answer.returncode}, said {answer.stderr.strip()!r}, not {refusal!r}")
            for flags, printed in shown.items():
                now = run(velkarn, {"LANG": lang}, *flags, state)
                if now.returncode != 0 or now.stdout != printed:
                    faults.append(f"{lang}: {' '.join(flags)} printed otherwise than under C")
        if open(state, "rb").read() != before:
            faults.append("a refused --set changed the file")
        # A script writes numbers plainly in every language: a German "1.000" is one.
        answer = run(velkarn, {"LANG": "de_DE.UTF-8"}, "--set", "coins=1.000", state)
        coins = run(velkarn, {"LANG": "C"}, "--show", state).stdout
        if answer.returncode != 0 or not re.search(r"^coins +1$", coins, re.M):
            faults.append(f"de_DE: --set coins=1.000 exit {answer.returncode}, then --show printed {coins!r}")
        # The pseudo-language: every sentence of ours marked.
        pseudo = {"LANGUAGE": "xx", "LANG": "C.UTF-8"}
        said = [run(velkarn, pseudo, "--set", "mario.level=999", state).stderr,
                run(velkarn, pseudo, "--set", "nothing=1", state).stderr,
                run(velkarn, pseudo, "--show", os.path.join(work, "missing.zst")).stderr,
                run(velkarn, pseudo, "--show", "--set", "coins=1", state).stderr,
                run(velkarn, pseudo, "--help").stdout]
        for text in said:
            for line in text.splitlines():
                # Qt wraps a long option's words onto indented lines of their own.
                wrapped = line.startswith("    ") and not line.strip().startswith("-")
                if line.strip() and "xxx" not in line and not wrapped and not line.strip().startswith(NOT_OURS):
                    faults.append(f"pseudo-language: {line!r} did not come from the catalog")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
