#!/usr/bin/env bash
# Include rules the compiler does not enforce, checked before every test build.
#  1. No source includes the same header twice.
#  2. The score model (engraving/dom) reaches into editing, reading/writing and layout only
#     through the includes listed in tools/dom-includes.allow. The list may shrink, never grow:
#     a new include of that kind fails; one that is gone must leave the list too
#     (`tools/check-includes.sh --shrink` removes such lines and nothing else).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
allow="$root/tools/dom-includes.allow"
cd "$root"

shrink=0
if [ "${1:-}" = "--shrink" ]; then
    shrink=1
elif [ $# -gt 0 ]; then
    echo "usage: tools/check-includes.sh [--shrink]" >&2
    exit 2
fi

status=0
sources() {
    find src preview benchmarks fuzz -type d -name build -prune -o \
        -type f \( -name '*.h' -o -name '*.cpp' \) -print | LC_ALL=C sort
}

# 1. Duplicate include lines.
while IFS= read -r f; do
    dups="$(grep -E '^[[:space:]]*#[[:space:]]*include' "$f" | sed -E 's/[[:space:]]+//g; s/^#include/#include /' \
        | LC_ALL=C sort | uniq -d || true)"
    if [ -n "$dups" ]; then
        echo "$f includes more than once: $(echo "$dups" | tr '\n' ' ')" >&2
        status=1
    fi
done < <(sources)

# 2. The model's wall: today's includes of editing, rw and rendering, as "file header" lines.
current="$(mktemp)"
trap 'rm -f "$current"' EXIT
find src/engraving/dom -path src/engraving/dom/tests -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print \
    | LC_ALL=C sort | while IFS= read -r f; do
    { grep -E '^[[:space:]]*#[[:space:]]*include[[:space:]]*"engraving/(editing|rw|rendering)/' "$f" || true; } \
        | sed -E 's/^[^"]*"([^"]*)".*$/\1/' | sed "s|^|$f |"
done | LC_ALL=C sort -u > "$current"

added="$(LC_ALL=C comm -23 "$current" <(LC_ALL=C sort -u "$allow"))"
gone="$(LC_ALL=C comm -13 "$current" <(LC_ALL=C sort -u "$allow"))"
if [ -n "$added" ]; then
    echo "The score model must not reach further into editing, rw or rendering; new includes:" >&2
    echo "$added" | sed 's/^/  /' >&2
    status=1
fi
if [ -n "$gone" ]; then
    if [ "$shrink" = 1 ]; then
        LC_ALL=C comm -12 "$current" <(LC_ALL=C sort -u "$allow") > "$allow"
        echo "tools/dom-includes.allow: $(echo "$gone" | wc -l) line(s) removed" >&2
    else
        echo "These includes are gone; remove them from tools/dom-includes.allow (tools/check-includes.sh --shrink):" >&2
        echo "$gone" | sed 's/^/  /' >&2
        status=1
    fi
fi
if [ "$status" = 0 ]; then
    echo "Include rules: $(wc -l < "$allow") model includes of editing, rw and rendering remain"
fi
exit "$status"
