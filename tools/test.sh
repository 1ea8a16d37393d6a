#!/usr/bin/env bash
# Installs what is missing, builds everything (sanitizer build) and runs all tests.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$here/setup.sh"
source "$here/env.sh"

build="$TESSIVA_ROOT/build/test"
fonts_arg=()
if [ -n "${TESSIVA_FONTS_DIR:-}" ]; then
    fonts_arg=(-DTESSIVA_FONTS_DIR="$TESSIVA_FONTS_DIR")
fi

# Include rules the compiler cannot see (duplicates, the score model's wall): cheap, so first.
"$here/check-includes.sh"
# The layout's units, tolerance and guards are defined once.
"$here/check-layout-ground.sh"

ccache -z >/dev/null
start=$(date +%s)
# The benchmarks are built and timed by tools/bench.sh in the release tree.
cmake -S "$TESSIVA_ROOT" -B "$build" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DTESSIVA_SANITIZE=ON -DTESSIVA_BUILD_BENCHMARKS=OFF \
    "${fonts_arg[@]}" >/dev/null
cmake --build "$build" -j "$(tessiva_jobs)"
# Every header compiles on its own: each is a source of its own, so the compiler cache (and
# ninja, in a kept tree) recompile only the headers whose text or includes changed since the
# last run; a cold cache parses all of them (see docs/building.md for the cost).
hstart=$(date +%s)
if ! cmake --build "$build" --target tes_header_check -j "$(tessiva_jobs)" > "$build/header-check.log" 2>&1; then
    grep -v '^\[' "$build/header-check.log" | tail -n 60 >&2
    echo "Header check failed: a header does not compile on its own (see above)" >&2
    exit 1
fi
echo "Header check: $(($(date +%s) - hstart)) s"
end=$(date +%s)
echo "Build time: $((end - start)) s"
ccache -s | grep -E -i "hits|misses" | head -n 4 || true

export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" -j "$(tessiva_jobs)" --output-on-failure
