#!/usr/bin/env python3
"""Writes the characters the game's texts use, for the build to cut a font down to them.

font_text.py --out FILE [--texts DIR]... [--sources DIR]... [--extra CHARS]

The characters: every character of every string (member names too) in the JSON files under
each --texts folder, every character outside ASCII in the C++ files under each --sources
folder (texts the code puts on screen), printable ASCII and the --extra characters.
"""

import argparse
import json
import pathlib
import sys


def add_strings(value, out):
    if isinstance(value, str):
        out.update(value)
    elif isinstance(value, list):
        for item in value:
            add_strings(item, out)
    elif isinstance(value, dict):
        for name, item in value.items():
            out.update(name)
            add_strings(item, out)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--texts", action="append", default=[])
    parser.add_argument("--sources", action="append", default=[])
    parser.add_argument("--extra", default="")
    args = parser.parse_args()

    characters = {chr(c) for c in range(0x20, 0x7F)} | set(args.extra)
    for folder in args.texts:
        for path in sorted(pathlib.Path(folder).rglob("*.json")):
            try:
                add_strings(json.loads(path.read_text(encoding="utf-8")), characters)
            except (ValueError, UnicodeDecodeError) as error:
                sys.exit(f"font_text.py: {path}: {error}")
    for folder in args.sources:
        for path in sorted(pathlib.Path(folder).rglob("*")):
            if path.suffix in (".h", ".cpp"):
                characters.update(c for c in path.read_text(encoding="utf-8") if ord(c) > 0x7F)
    # Control characters take no room in a text; the subsetter reads the file as text.
    text = "".join(sorted(c for c in characters if ord(c) >= 0x20)) + "\n"

    out = pathlib.Path(args.out)
    out.parent.mkdir(parents=True, exist_ok=True)
    out.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
