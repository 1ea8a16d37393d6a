#!/usr/bin/env bash
# Renders every score file of the tree (gallery, test and fixture scores, templates, the fuzz
# corpus) with a preview host into PDF and SVG, for checking that a change of shape leaves every
# page byte for byte the same:
#   tools/render-all.sh HOST OUTDIR          # e.g. build/release/preview/tessiva-preview
#   diff -r before/ after/                   # nothing: the same pages
# Qt orders the fonts it embeds by a hash seeded anew in each process (QT_HASH_SEED=0 fixes it),
# and a PDF carries the time it was made: that line is set aside. A score the host refuses leaves
# its reply (stdout and exit status) instead, so a change of what is refused shows too.
set -euo pipefail
if [ $# -ne 2 ]; then
    echo "usage: tools/render-all.sh HOST OUTDIR" >&2
    exit 2
fi
host="$(realpath "$1")"
out="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$out"
export QT_QPA_PLATFORM=offscreen QT_HASH_SEED=0
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

count=0
while IFS= read -r -d '' score; do
    rel="${score#"$root"/}"
    name="$(printf '%s' "$rel" | tr '/' '_')"
    # A bare score XML (the tests' fixtures) is read as the single-file form.
    if [ "${score##*.}" = tvx ]; then
        cp "$score" "$work/score.tvxs"
        score="$work/score.tvxs"
    fi
    for suffix in pdf svg; do
        target="$out/$name.$suffix"
        status=0
        XDG_DATA_HOME="$work/data" XDG_CONFIG_HOME="$work/config" \
            "$host" --log-level none "$score" "$work/page.$suffix" > "$work/reply" 2>/dev/null || status=$?
        if [ "$status" -eq 0 ] && [ -f "$work/page.$suffix" ]; then
            if [ "$suffix" = pdf ]; then
                # The creation date is the only line that differs between two runs of one host.
                perl -pe 's{/CreationDate \(D:[^)]*\)}{/CreationDate ()}' "$work/page.$suffix" > "$target"
            else
                mv "$work/page.$suffix" "$target"
            fi
        else
            { cat "$work/reply"; echo "exit $status"; } > "$target.refused"
        fi
        rm -f "$work/page.$suffix"
    done
    count=$((count + 1))
done < <(cd "$root" && git ls-files -z -- '*.tvxs' '*.tvxz' '*.tvxx' '*.tvx' \
    | while IFS= read -r -d '' f; do printf '%s\0' "$root/$f"; done)
echo "$count scores rendered into $out"
