#!/usr/bin/env python3
"""How many sources a header reaches: for each header named on the command line, the number of
sources (.cpp under src/) that include it directly and the number that include it at all,
directly or through other project headers, that is the sources a change of it recompiles
when every source is compiled on its own. With unity batches (the default) a changed header
recompiles the batches that hold one of those sources and the sources built on their own: give
--batches build/test to count those too, from the batch files the build wrote.

Usage: tools/header-weight.py [--batches BUILD_DIR] engraving/dom/note.h engraving/dom/score.h ...
"""
import os
import re
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
SRC = os.path.join(ROOT, "src")
SEARCH = [SRC, os.path.join(SRC, "framework")]
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)


def resolve(name, from_dir):
    for base in [from_dir] + SEARCH:
        path = os.path.normpath(os.path.join(base, name))
        if os.path.isfile(path):
            return path
    return None


def direct_includes(path, cache):
    if path not in cache:
        try:
            with open(path, encoding="utf-8", errors="replace") as f:
                text = f.read()
        except OSError:
            text = ""
        found = []
        for name in INCLUDE.findall(text):
            target = resolve(name, os.path.dirname(path))
            if target:
                found.append(target)
        cache[path] = found
    return cache[path]


def closure(path, cache, memo):
    if path in memo:
        return memo[path]
    memo[path] = set()  # cycles end here
    seen = set()
    for inc in direct_includes(path, cache):
        seen.add(inc)
        seen |= closure(inc, cache, memo)
    memo[path] = seen
    return seen


def unity_batches(build_dir):
    """The sources of each unity batch file the build wrote (paths relative to the batch)."""
    batches = []
    for d, _, files in os.walk(build_dir):
        if not d.endswith("_unity"):
            continue
        for f in files:
            if f.startswith("batch_") and f.endswith(".cpp"):
                path = os.path.join(d, f)
                with open(path, encoding="utf-8", errors="replace") as text:
                    members = [os.path.normpath(os.path.join(d, n)) for n in INCLUDE.findall(text.read())]
                batches.append([m for m in members if m.endswith(".cpp")])
    return batches


def main(argv):
    build_dir = None
    if len(argv) > 1 and argv[1] == "--batches":
        # Absolute, so that batch members compare equal to the sources found under src/.
        build_dir = os.path.abspath(argv[2])
        argv = argv[2:]
    headers = [resolve(h, SRC) or h for h in argv[1:]]
    sources = []
    for d, _, files in os.walk(SRC):
        sources += [os.path.join(d, f) for f in files if f.endswith(".cpp")]
    cache, memo = {}, {}
    batches = unity_batches(build_dir) if build_dir else None
    batched = {m for b in batches for m in b} if batches else set()
    print("header\tdirect\trecompiled" + ("\tunity batches\tplain sources" if batches else ""))
    for h in headers:
        direct = sum(1 for s in sources if h in direct_includes(s, cache))
        reach = {s for s in sources if h in closure(s, cache, memo)}
        row = f"{os.path.relpath(h, SRC)}\t{direct}\t{len(reach)}"
        if batches:
            hit = sum(1 for b in batches if any(m in reach for m in b))
            plain = len(reach - batched)
            row += f"\t{hit}\t{plain}"
        print(row)


if __name__ == "__main__":
    main(sys.argv)
