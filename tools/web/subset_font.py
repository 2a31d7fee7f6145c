#!/usr/bin/python3
"""Cuts the game's CJK font (Noto Sans CJK, the face the desktop build finds through fontconfig)
down to the characters the browser build can show: every character of every text in the content
folder's JSON files, every non-ASCII character of the string literals in the sources (texts shown
as written), and printable ASCII. Same inputs, same bytes."""
import argparse
import json
import pathlib
import re
import subprocess
import sys

from fontTools import subset
from fontTools.ttLib import TTCollection, TTFont

FAMILY = "Noto Sans CJK KR"


def fail(message):
    print(f"subset_font: {message}", file=sys.stderr)
    sys.exit(1)


def content_characters(folder):
    chars = set()

    def walk(value):
        if isinstance(value, str):
            chars.update(value)
        elif isinstance(value, list):
            for v in value:
                walk(v)
        elif isinstance(value, dict):
            for k, v in value.items():
                walk(k)
                walk(v)

    for path in sorted(pathlib.Path(folder).rglob("*.json")):
        try:
            walk(json.loads(path.read_text(encoding="utf-8")))
        except (ValueError, UnicodeDecodeError) as e:
            fail(f"{path}: not JSON text ({e})")
    return chars


LITERAL = re.compile(r'"((?:[^"\\\n]|\\.)*)"')


def source_characters(folder):
    chars = set()
    for path in sorted(pathlib.Path(folder).rglob("*")):
        if path.suffix in (".cpp", ".h"):
            for m in LITERAL.finditer(path.read_text(encoding="utf-8")):
                chars.update(c for c in m.group(1) if ord(c) > 0x7F)
    return chars


def find_face():
    try:
        out = subprocess.run(["fc-match", "-f", "%{file}:%{index}", f"{FAMILY}:style=Regular"],
                             check=True, capture_output=True, text=True).stdout
    except (OSError, subprocess.CalledProcessError) as e:
        fail(f"cannot ask fontconfig for {FAMILY} ({e}); install fontconfig and fonts-noto-cjk")
    file, _, index = out.rpartition(":")
    if "NotoSansCJK" not in file:
        fail(f"fontconfig has no {FAMILY} (it offered {file}); install fonts-noto-cjk")
    return file, int(index or 0)


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--content", required=True)
    ap.add_argument("--sources", required=True)
    ap.add_argument("--out", required=True)
    args = ap.parse_args()

    chars = content_characters(args.content) | source_characters(args.sources)
    chars.update(chr(c) for c in range(0x20, 0x7F))
    codepoints = sorted(ord(c) for c in chars if ord(c) >= 0x20 and not 0xD800 <= ord(c) < 0xE000)

    file, index = find_face()
    font = TTCollection(file).fonts[index] if file.endswith(".ttc") else TTFont(file)
    font.recalcTimestamp = False  # the same bytes on every build
    options = subset.Options()
    options.layout_features = []  # SDL_ttf draws without a shaper
    options.name_IDs = [0, 1, 2, 3, 4, 5, 6]
    options.notdef_outline = True
    options.desubroutinize = False
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=codepoints)
    subsetter.subset(font)
    missing = [c for c in codepoints if c not in font.getBestCmap()]
    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    tmp = out.with_suffix(".tmp")
    font.save(str(tmp))
    tmp.replace(out)
    shown = "".join(chr(c) for c in missing if c > 0x7F)
    note = f"; no glyph in the font for {shown}" if shown else ""
    print(f"subset_font: {len(codepoints)} characters, {out.stat().st_size} bytes{note}")


if __name__ == "__main__":
    main()
