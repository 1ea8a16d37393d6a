#!/usr/bin/env bash
# Whole-process timings of the preview host, as a user meets them: the release host run on the
# one-page fixture and on generated piano scores of 128, 512 and 2048 measures, each several
# times under /usr/bin/time. Prints the median, minimum and maximum of the wall time, the CPU
# time (user + system) and the peak resident memory, and the machine's load.
#   tools/bench-preview.sh [--runs N] [--host FILE]
# --host times another build of tessiva-preview (for before/after comparisons); the scores are
# generated with this checkout's generator either way.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
runs=7
host=""
while [ $# -gt 0 ]; do
    case "$1" in
    --runs) runs="$2"; shift 2 ;;
    --host) host="$2"; shift 2 ;;
    *) echo "usage: tools/bench-preview.sh [--runs N] [--host FILE]" >&2; exit 2 ;;
    esac
done

"$here/setup.sh" >&2
source "$here/env.sh"
build="$TESSIVA_ROOT/build/release"
fonts_arg=()
if [ -n "${TESSIVA_FONTS_DIR:-}" ]; then
    fonts_arg=(-DTESSIVA_FONTS_DIR="$TESSIVA_FONTS_DIR")
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$TESSIVA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSIVA_BUILD_TESTS=OFF -DTESSIVA_BUILD_BENCHMARKS=ON "${fonts_arg[@]}" >&2
fi
cmake --build "$build" --target tessiva-preview tessiva-piano-score -j "$(tessiva_jobs)" >&2
host="${host:-$build/preview/tessiva-preview}"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cp "$TESSIVA_ROOT/preview/tests/data/piano_a4.tvxs" "$work/one-page.tvxs"
for m in 128 512 2048; do
    "$build/benchmarks/previewjob/tessiva-piano-score" "$m" "$work/piano-$m.tvxs"
done

export QT_QPA_PLATFORM=offscreen
echo "host: $host"
echo "load: $(uptime)"
echo "runs: $runs per score; wall and CPU in s, peak in MiB"
printf '%-16s %8s %8s %8s   %8s %8s %8s   %8s %8s %8s   %10s\n' score \
    "wall med" min max "cpu med" min max "peak med" min max "net/meas"

# median min max of the numbers on stdin
stats() { sort -g | awk '{ v[NR] = $1 } END { m = (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf "%s %s %s", m, v[1], v[NR] }'; }

# Per measure, net of the one-page run (start-up and a page), so that start-up does not hide
# how the job grows with the score.
declare -A perMeasure
base=0
for name in one-page piano-128 piano-512 piano-2048; do
    : > "$work/times"
    for _ in $(seq "$runs"); do
        rm -f "$work/out.pdf"
        if ! /usr/bin/time -f '%e %U %S %M' -o "$work/time1" \
            "$host" --log-level none "$work/$name.tvxs" "$work/out.pdf" >/dev/null 2>"$work/stderr"; then
            cat "$work/stderr" >&2
            echo "error: the host failed on $name" >&2
            exit 1
        fi
        tail -n 1 "$work/time1" >> "$work/times"
    done
    read -r wmed wmin wmax <<< "$(awk '{ print $1 }' "$work/times" | stats)"
    read -r cmed cmin cmax <<< "$(awk '{ print $2 + $3 }' "$work/times" | stats)"
    read -r pmed pmin pmax <<< "$(awk '{ print $4 / 1024 }' "$work/times" | stats)"
    measures="${name#piano-}"
    per="-"
    if [ "$measures" != "$name" ]; then
        per=$(awk -v w="$wmed" -v b="$base" -v m="$measures" 'BEGIN { printf "%.2f ms", 1000 * (w - b) / m }')
        perMeasure[$measures]=$(awk -v w="$wmed" -v b="$base" -v m="$measures" 'BEGIN { print (w - b) / m }')
    else
        base="$wmed"
    fi
    printf '%-16s %8.2f %8.2f %8.2f   %8.2f %8.2f %8.2f   %8.0f %8.0f %8.0f   %10s\n' "$name" \
        "$wmed" "$wmin" "$wmax" "$cmed" "$cmin" "$cmax" "$pmed" "$pmin" "$pmax" "$per"
done
awk -v a="${perMeasure[2048]}" -v b="${perMeasure[128]}" \
    'BEGIN { printf "net wall per measure, 2048 against 128: %.2f\n", (b > 0) ? a / b : 0 }'
