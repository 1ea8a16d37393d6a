#!/usr/bin/env python3
"""Writes the constant pitch and spelling tables into src/engraving/dom/pitchspelling.cpp,
between the lines "// BEGIN GENERATED PITCH TABLES" and "// END GENERATED PITCH TABLES".

Run from the repository root after changing a rule below; the output is committed.
"""
import pathlib
import re

TARGET = pathlib.Path("src/engraving/dom/pitchspelling.cpp")

BASE_TPC = [14, 16, 18, 13, 15, 17, 19]  # C D E F G A B
NATURAL_PC = [0, 2, 4, 5, 7, 9, 11]
SHARP_ORDER = [3, 0, 4, 1, 5, 2, 6]  # F C G D A E B as steps
FLAT_ORDER = [6, 2, 5, 1, 4, 0, 3]  # B E A D G C F


def key_alter(key, step):
    if key > 0 and step in SHARP_ORDER[:key]:
        return 1
    if key < 0 and step in FLAT_ORDER[:-key]:
        return -1
    return 0


def tpc_pitches():
    # the natural letter's pitch class plus the alteration, not reduced
    out = []
    for tpc in range(-8, 41):
        step = [3, 0, 4, 1, 5, 2, 6][(tpc + 8) % 7]
        alter = (tpc + 8) // 7 - 3
        out.append(NATURAL_PC[step] + alter)
    return out


def tpc_by_step_and_key():
    return [[BASE_TPC[s] + 7 * key_alter(k, s) for s in range(7)] for k in range(-7, 8)]


def pitch_by_step_and_key():
    return [[NATURAL_PC[s] + key_alter(k, s) for s in range(7)] for k in range(-7, 8)]


GOOD_COLUMNS = {
    -7: [(6, 12)], -6: [(7, 13)], -5: [(8, 14)], -4: [(8, 15), (20, 20)],
    -3: [(8, 16), (20, 21)], -2: [(8, 17), (21, 22)], -1: [(8, 18), (20, 23)],
    0: [(8, 24)], 1: [(9, 12), (14, 24)], 2: [(10, 12), (15, 24)], 3: [(11, 12), (16, 24)],
    4: [(12, 12), (17, 24), (27, 28)], 5: [(18, 24)], 6: [(19, 27)], 7: [(8, 12), (18, 28)],
}


def enharmonic_spelling():
    rows = []
    for k in range(-7, 8):
        row = [1] * 34
        for lo, hi in GOOD_COLUMNS[k]:
            for c in range(lo, hi + 1):
                row[c] = 0
        if k in (6, 7):
            row[13] = 100  # F natural is unreadable among six or seven sharps
        rows.append(row)
    return rows


def c_rows(rows, indent="    "):
    return "\n".join(indent + "{ " + ", ".join(str(v) for v in r) + " }," for r in rows)


def c_flat(values, per_line=16, indent="    "):
    lines = []
    for i in range(0, len(values), per_line):
        lines.append(indent + ", ".join(str(v) for v in values[i:i + per_line]) + ",")
    return "\n".join(lines)


def main():
    pitches = tpc_pitches()
    expected = [2, -3, 4, -1, 6, 1, 8, 3, -2, 5, 0, 7, 2, 9, 4, -1, 6, 1, 8, 3, 10, 5, 0, 7, 2, 9, 4, 11,
                6, 1, 8, 3, 10, 5, 12, 7, 2, 9, 4, 11, 6, 13, 8, 3, 10, 5, 12, 7, 14]
    assert pitches == expected, pitches
    body = f"""// BEGIN GENERATED PITCH TABLES (tools/gen/pitch_tables.py)
// Pitch class of each tpc from -8 on, not reduced: C flat is -1, B sharp 12.
const int TPC_PITCHES[49] = {{
{c_flat(pitches)}
}};

// The tpc of each step (C..B) in each key (-7..7).
const int TPC_BY_STEP_AND_KEY[15][7] = {{
{c_rows(tpc_by_step_and_key())}
}};

// The pitch class of each step in each key, not reduced (C flat -1, B sharp 12).
const int PITCH_BY_STEP_AND_KEY[15][7] = {{
{c_rows(pitch_by_step_and_key())}
}};

// How readable a tpc (0..33) is in each key: 0 good, 1 poor, 100 forbidden.
const int ENHARMONIC_SPELLING[15][34] = {{
{c_rows(enharmonic_spelling())}
}};
// END GENERATED PITCH TABLES"""
    text = TARGET.read_text()
    new = re.sub(r"// BEGIN GENERATED PITCH TABLES.*?// END GENERATED PITCH TABLES", body, text,
                 flags=re.S)
    assert new != text or body in text, "markers not found"
    TARGET.write_text(new)


if __name__ == "__main__":
    main()
