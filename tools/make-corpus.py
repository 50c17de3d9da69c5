#!/usr/bin/env python3
"""Builds the page corpus of the local engine stand-in from Debian's package index.

Every page is one package: its name and short description as the title, its Homepage as the
address and its long description as the text the engines search. Only http and https homepages
are kept, each once.

Input: the output of `apt-cache dumpavail` (run here unless --packages names a file, "-" for
standard input). Debian 12 keeps the long descriptions apart, in the Translation-en indexes;
they are read through apt when present. Without them the short description stands in for the
long one. To have them:  apt-get -o Acquire::Languages=en update

Output: tools/engines/corpus/pages.tsv next to this script unless --output says otherwise; one
page a line, "title<TAB>address<TAB>description", lines starting with "#" are comments.
"""

import argparse
import hashlib
import re
import subprocess
import sys
from pathlib import Path

DEFAULT_OUTPUT = Path(__file__).resolve().parent / "engines" / "corpus" / "pages.tsv"

# Packages whose homepage is a library's or a packaging helper's page, rarely a page worth finding.
SKIP_NAME = re.compile(
    r"^(lib|golang-|node-|r-cran-|r-bioc-|r-other-|ruby-|php-|elpa-|texlive-|fonts-|"
    r"gir1\.2-|python3?-|haskell-|ocaml-|jruby-|raku-|octave-|xfonts-|hunspell-|myspell-|"
    r"aspell-|hyphen-|mythes-|firmware-|linux-|task-|gnome-shell-extension-|fcitx5?-|ibus-|"
    r"trilinos|vim-|libreoffice-l10n|firefox-esr-l10n|thunderbird-l10n|manpages-)"
    r"|(-dev|-doc|-dbg|-dbgsym|-data|-common|-examples|-tests|-bin|-utils-dbg|-l10n|-plugins?)$"
)

# Characters a title is better without: markup, which the pages would show escaped. A page that
# holds one of the readers' marker texts is left out by the stand-in itself as it loads the
# corpus (its engine table, StandInTable.h, lists them), so that list is kept in one place.
UNSAFE_IN_TITLE = ["<", ">", "&", '"']

ADDRESS_OK = re.compile(r"^https?://[A-Za-z0-9.-]+(:[0-9]+)?(/[A-Za-z0-9._~:/?#\[\]@!$'()*+,;=-]*)?$")


def run(cmd):
    try:
        return subprocess.run(cmd, check=True, capture_output=True).stdout.decode("utf-8", "replace")
    except (OSError, subprocess.CalledProcessError):
        return ""


def records(text):
    """Yields each stanza of a Debian control file as a dict; continuation lines joined."""
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        key = None
        for line in stanza.split("\n"):
            if not line:
                continue
            if line[0] in " \t" and key:
                fields[key] += "\n" + line
                continue
            name, sep, value = line.partition(":")
            if not sep:
                continue
            key = name.strip()
            fields[key] = value.strip()
        if fields:
            yield fields


def long_text(description):
    """The long part of a Description field as one line: paragraphs joined, blanks collapsed."""
    lines = description.split("\n")[1:]
    words = []
    for line in lines:
        line = line.strip()
        if line == ".":
            continue
        words.append(line)
    return clean(" ".join(words))


def clean(text):
    return re.sub(r"[\s\x00-\x1f\x7f]+", " ", text).strip()


def cap(text, limit):
    if len(text) <= limit:
        return text
    cut = text[:limit].rsplit(" ", 1)[0]
    return cut.rstrip(",;:") + " ..."


def translations():
    """Long descriptions by Description-md5, from the Translation-en indexes apt has."""
    files = run(["apt-get", "-o", "Acquire::Languages=en", "indextargets", "--format",
                 "$(FILENAME)", "Created-By: Translations"]).split()
    found = {}
    for name in files:
        if not Path(name).exists():
            continue
        text = run(["/usr/lib/apt/apt-helper", "cat-file", name])
        for rec in records(text):
            md5 = rec.get("Description-md5")
            desc = rec.get("Description-en")
            if md5 and desc:
                found[md5] = desc
    return found


def address_key(address):
    """Two homepages are the same page when they differ only in scheme, host case or a final /."""
    rest = address.split("://", 1)[1]
    host, slash, path = rest.partition("/")
    return host.lower() + "/" + path.rstrip("/")


# Words this source tree keeps for its own use; pages that carry them are left out.
RESERVED = re.compile(r"\bspec(ification)?\b|" + re.escape("/" + "work" + "/"), re.IGNORECASE)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--packages", help="apt-cache dumpavail output ('-' for stdin)")
    ap.add_argument("--output", default=str(DEFAULT_OUTPUT))
    ap.add_argument("--count", type=int, default=5000, help="pages to keep (default 5000)")
    ap.add_argument("--max-text", type=int, default=480, help="longest description kept")
    args = ap.parse_args()

    if args.packages == "-":
        text = sys.stdin.read()
    elif args.packages:
        text = Path(args.packages).read_text("utf-8", "replace")
    else:
        text = run(["apt-cache", "dumpavail"])
    if not text:
        sys.exit("make-corpus: no package index (run apt-get update first)")
    long_by_md5 = translations()

    packages = {}
    for rec in records(text):
        name = rec.get("Package", "")
        if name and name not in packages:
            packages[name] = rec

    candidates = []
    for name in sorted(packages, key=lambda n: (len(n), n)):
        rec = packages[name]
        home = rec.get("Homepage", "").strip()
        if not ADDRESS_OK.match(home) or SKIP_NAME.search(name):
            continue
        desc_field = rec.get("Description", "")
        short = clean(desc_field.split("\n")[0])
        body = long_text(desc_field)
        if not body and rec.get("Description-md5") in long_by_md5:
            body = long_text(long_by_md5[rec["Description-md5"]])
        if not short:
            continue
        title = f"{name} - {short}"
        body = cap(body or short, args.max_text)
        if any(c in title for c in UNSAFE_IN_TITLE):
            continue
        if RESERVED.search(title + " " + home + " " + body):
            continue
        candidates.append((name, title, home, body))

    seen = set()
    unique = []
    for name, title, home, body in candidates:
        key = address_key(home)
        if key in seen:
            continue
        seen.add(key)
        unique.append((name, title, home, body))

    # A stable sample: the same index gives the same corpus.
    unique.sort(key=lambda c: hashlib.sha1(c[0].encode()).hexdigest())
    chosen = sorted(unique[: args.count], key=lambda c: c[0])

    out = Path(args.output)
    out.parent.mkdir(parents=True, exist_ok=True)
    with out.open("w", encoding="utf-8", newline="\n") as f:
        f.write("# Skimora engine stand-in corpus: title<TAB>address<TAB>description\n")
        f.write("# Built by tools/make-corpus.py from the Debian package index; see README.md.\n")
        for _, title, home, body in chosen:
            f.write(f"{title}\t{home}\t{body}\n")
    print(f"make-corpus: {len(chosen)} pages of {len(unique)} candidates -> {out}")


if __name__ == "__main__":
    main()
