#!/usr/bin/env python3
"""Writes the flag table of hooks into src/engraving/dom/hook.cpp, between the lines
"// BEGIN GENERATED HOOK TABLE" and "// END GENERATED HOOK TABLE".

Run from the repository root; the output is committed.
"""
import pathlib
import re

TARGET = pathlib.Path("src/engraving/dom/hook.cpp")
VALUES = ["8th", "16th", "32nd", "64th", "128th", "256th", "512th", "1024th"]


def row(direction, straight):
    suffix = "Straight" if straight else ""
    return ", ".join(f"SymId::flag{v}{direction}{suffix}" for v in VALUES)


def main():
    body = f"""// BEGIN GENERATED HOOK TABLE (tools/gen/item_tables.py)
// [straight][down][flags - 1]: the flag symbol of 1 to 8 flags.
const SymId HOOK_SYMBOLS[2][2][8] = {{
    {{ {{ {row("Up", False)} }},
      {{ {row("Down", False)} }} }},
    {{ {{ {row("Up", True)} }},
      {{ {row("Down", True)} }} }},
}};
// END GENERATED HOOK TABLE"""
    text = TARGET.read_text()
    new = re.sub(r"// BEGIN GENERATED HOOK TABLE.*?// END GENERATED HOOK TABLE", body, text, flags=re.S)
    TARGET.write_text(new)


if __name__ == "__main__":
    main()
