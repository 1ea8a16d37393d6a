#!/usr/bin/env bash
# The layout's ground is defined once: rendering/layoutground.h holds the units, the one
# tolerance below which a length counts as none, and the finite-or-zero guard. This check
# (run by tools/test.sh before the build, a second or so) fails when a source of
# src/engraving/rendering defines one of them again, under any name:
#  - a tolerance of 1e-9 written as a number (a constant, a comparison, a helper);
#  - a "finite or zero" expression (`std::isfinite(v) ? v : 0`);
#  - a quarter space named again (a constant of 0.25 whose name says quarter space);
#  - a definition of a name the ground header holds.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

exec python3 - "$root" <<'PY'
import os
import re
import sys

root = sys.argv[1]
os.chdir(root)
ground = "src/engraving/rendering/layoutground.h"
rules = [
    ("a tolerance of 1e-9 (use kLayoutTolerance or isNearlyZero)",
     re.compile(r"(?<![\w.])(1(\.0*)?[eE]-0*9|0\.0{8}1)[fF]?(?![\w.])")),
    ("a finite-or-zero expression (use finiteOrZero)",
     re.compile(r"std::isfinite\(\s*([\w.>()-]+?)\s*\)\s*\?\s*\1\s*:\s*0(\.0*)?\b"
                r"|!\s*std::isfinite\(\s*([\w.>()-]+?)\s*\)\s*\?\s*0(\.0*)?\s*:\s*\3\b")),
    ("a quarter space named again (use kQuarterSpace)",
     re.compile(r"\b(constexpr|const)\b[^=;]*\b\w*(QuarterSpace|QUARTER_SPACE)\w*\s*[={]\s*0?\.25\b")),
    ("a name of the ground header defined again",
     re.compile(r"\b(constexpr|const)\b[^=;(]*\b(kQuarterSpace|kLayoutTolerance|kUnitsPerInch|kUnitsPerMm)\s*[={]"
                r"|^\s*(?:(?:inline|static|constexpr)\s+)*(?!return\b)[\w:<>]+[\s&*]+(finiteOrZero|isNearlyZero)\s*\(")),
]
comment = re.compile(r"^\s*//")
failures = []
for dirpath, dirnames, filenames in os.walk("src/engraving/rendering"):
    dirnames[:] = sorted(d for d in dirnames if d != "tests")
    for name in sorted(filenames):
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(dirpath, name)
        if path == ground:
            continue
        with open(path, encoding="utf-8") as f:
            for lineno, line in enumerate(f, 1):
                if comment.match(line):
                    continue
                code = line.split("//", 1)[0]
                for what, rx in rules:
                    if rx.search(code):
                        failures.append(f"{path}:{lineno}: {what}: {line.strip()}")
if failures:
    print("\n".join(failures), file=sys.stderr)
    print(f"Layout ground check failed: {len(failures)} definition(s) of what "
          f"{ground} holds (see above)", file=sys.stderr)
    sys.exit(1)
print("Layout ground check: every rendering source takes its units, tolerance and guards "
      f"from {ground}")
PY
