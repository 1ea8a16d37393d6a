#!/usr/bin/env bash
# The main job: a score file in, a PDF (or a PNG or SVG of the first page) out.
#   tools/preview.sh [--dpi N] [--log-level info|error|none] <score> <out.pdf|out.png|out.svg>
# Installs what is missing, builds the optimised host when its sources changed, then runs it.
# Only the host's reply ("OK <w>x<h>" or "ERROR <case>") goes to stdout; the exit status is the
# host's (0 done, 10-12 no preview, 2 usage, 1 output not written).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh" >&2
source "$here/env.sh"

# The optimised tree that tools/bench.sh also uses, configured the same way.
build="$TESSIVA_ROOT/build/release"
fonts_arg=()
if [ -n "${TESSIVA_FONTS_DIR:-}" ]; then
    fonts_arg=(-DTESSIVA_FONTS_DIR="$TESSIVA_FONTS_DIR")
fi
if [ ! -f "$build/build.ninja" ]; then
    cmake -S "$TESSIVA_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DTESSIVA_BUILD_TESTS=OFF -DTESSIVA_BUILD_BENCHMARKS=ON "${fonts_arg[@]}" >&2
fi
cmake --build "$build" --target tessiva-preview -j "$(tessiva_jobs)" >&2

exec "$build/preview/tessiva-preview" "$@"
