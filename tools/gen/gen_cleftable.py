#!/usr/bin/env python3
"""Writes src/engraving/dom/cleftable.cpp, the constant clef table.

Before writing, every row is checked against its family's key-signature positions: a
sharp or flat must sit on a staff position whose diatonic step (pitch offset minus the
position) is the step of its note, and rows whose top lines share a step within the
octave must place the accidentals identically. A row that breaks either rule stops the
script with an error, so a typing slip in the table cannot reach the library.

Usage: tools/gen/gen_cleftable.py [output path]
"""

import os
import sys

# value, enumerator, line, pitch offset, sharps (F C G D A E B), flats (B E A D G C F), symbol, group
ROWS = [
    (0, "G", 2, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef", 0),
    (1, "G15_MB", 2, 31, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef15mb", 0),
    (2, "G8_VB", 2, 38, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef8vb", 0),
    (3, "G8_VA", 2, 52, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef8va", 0),
    (4, "G15_MA", 2, 59, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef15ma", 0),
    (5, "G8_VB_O", 2, 38, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef8vbOld", 0),
    (6, "G8_VB_P", 2, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef8vbParens", 0),
    (7, "G_1", 1, 47, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "gClef", 0),
    (8, "C1", 1, 43, "5,1,4,0,3,-1,2", "2,6,3,7,4,8,5", "cClef", 0),
    (9, "C2", 2, 41, "3,6,2,5,1,4,0", "0,4,1,5,2,6,3", "cClef", 0),
    (10, "C3", 3, 39, "1,4,0,3,6,2,5", "5,2,6,3,7,4,8", "cClef", 0),
    (11, "C4", 4, 37, "6,2,5,1,4,0,3", "3,0,4,1,5,2,6", "cClef", 0),
    (12, "C5", 5, 35, "4,0,3,-1,2,5,1", "1,5,2,6,3,7,4", "cClef", 0),
    (13, "C_19C", 2, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "cClefSquare", 0),
    (14, "C1_F18C", 1, 43, "5,1,4,0,3,-1,2", "2,6,3,7,4,8,5", "cClefFrench", 0),
    (15, "C3_F18C", 3, 39, "1,4,0,3,6,2,5", "5,2,6,3,7,4,8", "cClefFrench", 0),
    (16, "C4_F18C", 4, 37, "6,2,5,1,4,0,3", "3,0,4,1,5,2,6", "cClefFrench", 0),
    (17, "C1_F20C", 1, 43, "5,1,4,0,3,-1,2", "2,6,3,7,4,8,5", "cClefFrench20C", 0),
    (18, "C3_F20C", 3, 39, "1,4,0,3,6,2,5", "5,2,6,3,7,4,8", "cClefFrench20C", 0),
    (19, "C4_F20C", 4, 37, "6,2,5,1,4,0,3", "3,0,4,1,5,2,6", "cClefFrench20C", 0),
    (20, "F", 4, 33, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef", 0),
    (21, "F15_MB", 4, 19, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef15mb", 0),
    (22, "F8_VB", 4, 26, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef8vb", 0),
    (23, "F_8VA", 4, 40, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef8va", 0),
    (24, "F_15MA", 4, 47, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef15ma", 0),
    (25, "F_B", 3, 35, "4,0,3,-1,2,5,1", "1,5,2,6,3,7,4", "fClef", 0),
    (26, "F_C", 5, 31, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "fClef", 0),
    (27, "F_F18C", 4, 33, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClefFrench", 0),
    (28, "F_19C", 4, 33, "2,5,1,4,7,3,6", "6,3,7,4,8,5,9", "fClef19thCentury", 0),
    (29, "PERC", 2, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "unpitchedPercussionClef1", 1),
    (30, "PERC2", 2, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "unpitchedPercussionClef2", 1),
    (31, "TAB", 5, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "6stringTabClef", 2),
    (32, "TAB4", 5, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "4stringTabClef", 2),
    (33, "TAB_SERIF", 5, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "6stringTabClefSerif", 2),
    (34, "TAB4_SERIF", 5, 45, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "4stringTabClefSerif", 2),
    (35, "C4_8VB", 4, 30, "6,2,5,1,4,0,3", "3,0,4,1,5,2,6", "cClef8vb", 0),
    (36, "G8_VB_C", 2, 38, "0,3,-1,2,5,1,4", "4,1,5,2,6,3,7", "gClef8vbCClef", 0),
]

# Diatonic steps within the octave (C = 0) of the sharps and of the flats, in signature order.
SHARP_STEPS = [3, 0, 4, 1, 5, 2, 6]  # F C G D A E B
FLAT_STEPS = [6, 2, 5, 1, 4, 0, 3]  # B E A D G C F
GROUPS = ["STANDARD", "PERCUSSION", "TAB"]
DIGIT_WORDS = {"4": "four", "6": "six"}


def sym_enumerator(name):
    # Symbol names that start with a digit are spelt out in the enumeration.
    if name[0] in DIGIT_WORDS:
        return DIGIT_WORDS[name[0]] + name[1].upper() + name[2:]
    return name


def check(rows):
    errors = []
    family = {}
    for value, enum, line, offset, sharps, flats, _sym, group in rows:
        s = [int(x) for x in sharps.split(",")]
        f = [int(x) for x in flats.split(",")]
        if len(s) != 7 or len(f) != 7:
            errors.append(f"{enum}: seven sharps and seven flats expected")
            continue
        if not 1 <= line <= 5:
            errors.append(f"{enum}: clef line {line} outside 1..5")
        if group not in (0, 1, 2):
            errors.append(f"{enum}: staff group {group}")
        for kind, positions, steps in (("sharp", s, SHARP_STEPS), ("flat", f, FLAT_STEPS)):
            for i, (pos, step) in enumerate(zip(positions, steps)):
                if (offset - pos) % 7 != step:
                    errors.append(f"{enum}: {kind} {i + 1} at {pos} is not on its note (offset {offset})")
                if not -2 <= pos <= 10:
                    errors.append(f"{enum}: {kind} {i + 1} at {pos} lies off the staff")
        key = offset % 7
        if key in family and family[key][1:] != (s, f):
            errors.append(f"{enum}: positions differ from {family[key][0]}, whose top line has the same step")
        family.setdefault(key, (enum, s, f))
    values = [r[0] for r in rows]
    if values != list(range(len(rows))):
        errors.append("rows are not numbered 0.. in order")
    return errors


def render(rows):
    out = []
    out.append("// Generated by tools/gen/gen_cleftable.py; edit the script, not this file.")
    out.append("// The geometry of every clef type: anchor line, pitch of the top line, the")
    out.append("// staff positions of the key-signature accidentals, glyph and staff group.")
    out.append("")
    out.append('#include "clef.h"')
    out.append("")
    out.append("namespace tes::engraving {")
    out.append(f"const ClefInfo ClefInfo::clefTable[{len(rows)}] = {{")
    for value, enum, line, offset, sharps, flats, sym, group in rows:
        lines = ", ".join(x.strip() for x in (sharps + "," + flats).split(","))
        out.append(f"    {{ ClefType::{enum}, {line}, {offset}, {{ {lines} }}, SymId::{sym_enumerator(sym)}, "
                   f"StaffGroup::{GROUPS[group]} }},")
    out.append("};")
    out.append("}")
    return "\n".join(out) + "\n"


def main():
    errors = check(ROWS)
    if errors:
        for e in errors:
            print("gen_cleftable: " + e, file=sys.stderr)
        return 1
    root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "src", "engraving", "dom", "cleftable.cpp")
    with open(path, "w", encoding="utf-8") as fh:
        fh.write(render(ROWS))
    return 0


if __name__ == "__main__":
    sys.exit(main())
