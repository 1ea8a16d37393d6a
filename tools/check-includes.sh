#!/usr/bin/env bash
# Include rules the compiler does not enforce, checked before every test build, in one pass
# over the sources (a few seconds even on a busy machine):
#  1. No source includes the same header twice, however the include is spelled ("x.h",
#     "dir/x.h" or "../dir/x.h" all name one file).
#  2. The score model (engraving/dom) reaches into editing, reading/writing and layout only
#     through the includes listed in tools/dom-includes.allow, each with its reason after a
#     "#". The list may shrink, never grow without a decision in review: a new include of that
#     kind fails, so does a line without a reason; one that is gone must leave the list too
#     (`tools/check-includes.sh --shrink` removes such lines and nothing else).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

shrink=0
if [ "${1:-}" = "--shrink" ]; then
    shrink=1
elif [ $# -gt 0 ]; then
    echo "usage: tools/check-includes.sh [--shrink]" >&2
    exit 2
fi

exec python3 - "$root" "$shrink" <<'PY'
import os
import re
import sys

root, shrink = sys.argv[1], sys.argv[2] == "1"
os.chdir(root)
allow_path = "tools/dom-includes.allow"
# Where quoted includes are looked up after the including file's own folder (the targets'
# include folders).
include_roots = ["src", "src/framework", "."]
include_re = re.compile(r'^\s*#\s*include\s*(["<])([^">]+)[">]')
wall_re = re.compile(r"^engraving/(editing|rw|rendering)/")

sources = []
for top in ("src", "preview", "benchmarks", "fuzz"):
    for dirpath, dirnames, filenames in os.walk(top):
        dirnames[:] = sorted(d for d in dirnames if d != "build")
        for name in filenames:
            if name.endswith((".h", ".cpp")):
                sources.append(os.path.join(dirpath, name))
sources.sort()
known = set(sources)


def resolve(src, spelled):
    """The file an include names, as a path from the checkout's root, else its spelling."""
    here = os.path.normpath(os.path.join(os.path.dirname(src), spelled))
    if here in known:
        return here
    for r in include_roots:
        p = os.path.normpath(os.path.join(r, spelled))
        if p in known:
            return p
    return spelled


def model_name(path):
    """A project header as the model's includes spell it (from src/)."""
    return path[4:] if path.startswith("src/") else path


status = 0
current = set()
for src in sources:
    seen = {}
    with open(src, encoding="utf-8", errors="replace") as f:
        for line in f:
            m = include_re.match(line)
            if not m:
                continue
            spelled = m.group(2)
            target = resolve(src, spelled) if m.group(1) == '"' else "<" + spelled + ">"
            if target in seen:
                print(f"{src} includes {target} more than once: \"{seen[target]}\" and \"{spelled}\"", file=sys.stderr)
                status = 1
            else:
                seen[target] = spelled
            if src.startswith("src/engraving/dom/") and not src.startswith("src/engraving/dom/tests/"):
                name = model_name(target)
                if wall_re.match(name):
                    current.add(f"{src} {name}")

# The allow-list: "<model file> <header>  # <reason>" per line; blank lines and lines that are
# only a comment are allowed.
allowed = {}
missing_reason = []
with open(allow_path, encoding="utf-8") as f:
    lines = f.read().splitlines()
for n, line in enumerate(lines, 1):
    entry, _, reason = line.partition("#")
    entry = " ".join(entry.split())
    if not entry:
        continue
    if not reason.strip():
        missing_reason.append(f"{allow_path}:{n}: {entry}")
    allowed[entry] = n

added = sorted(current - allowed.keys())
gone = sorted(allowed.keys() - current)
if missing_reason:
    print("Every model include of editing, rw or rendering says why, after a '#':", file=sys.stderr)
    for m in missing_reason:
        print("  " + m, file=sys.stderr)
    status = 1
if added:
    print("The score model must not reach further into editing, rw or rendering; new includes:", file=sys.stderr)
    for a in added:
        print("  " + a, file=sys.stderr)
    print("(a deliberate one goes into tools/dom-includes.allow with its reason after a '#')", file=sys.stderr)
    status = 1
if gone:
    if shrink:
        drop = {allowed[g] for g in gone}
        with open(allow_path, "w", encoding="utf-8") as f:
            for n, line in enumerate(lines, 1):
                if n not in drop:
                    f.write(line + "\n")
        print(f"{allow_path}: {len(gone)} line(s) removed", file=sys.stderr)
    else:
        print("These includes are gone; remove them from tools/dom-includes.allow (tools/check-includes.sh --shrink):", file=sys.stderr)
        for g in gone:
            print("  " + g, file=sys.stderr)
        status = 1
if status == 0:
    print(f"Include rules: {len(sources)} files read; {len(current)} model includes of editing, rw and rendering, each with its reason")
sys.exit(status)
PY
