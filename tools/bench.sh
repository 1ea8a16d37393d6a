#!/usr/bin/env bash
# Builds the optimised release tree and runs the benchmarks (all, or those named).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
source "$here/env.sh"
build="$TESSIVA_ROOT/build/release"
fonts_arg=()
if [ -n "${TESSIVA_FONTS_DIR:-}" ]; then
    fonts_arg=(-DTESSIVA_FONTS_DIR="$TESSIVA_FONTS_DIR")
fi
cmake -S "$TESSIVA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DTESSIVA_BUILD_TESTS=OFF -DTESSIVA_BUILD_BENCHMARKS=ON "${fonts_arg[@]}" >/dev/null
cmake --build "$build" -j "$(tessiva_jobs)"
export QT_QPA_PLATFORM=offscreen
for b in "$build"/benchmarks/*/bench_*; do
    [ -x "$b" ] || continue
    name=$(basename "$b")
    if [ $# -gt 0 ] && [[ ! " $* " == *" $name "* ]]; then continue; fi
    echo "== $name"
    "$b" --benchmark_min_time=0.2
done
