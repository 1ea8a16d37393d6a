#!/bin/sh
# Compile launcher of the header check: runs the compile command it is given (a parse only,
# -fsyntax-only, which writes no object) and on success leaves the empty object file that the
# build system expects as the compile's output, so that an unchanged header is not parsed again.
out=
prev=
for arg in "$@"; do
    if [ "$prev" = "-o" ]; then
        out=$arg
    fi
    prev=$arg
done
"$@" || exit $?
if [ -n "$out" ]; then
    : > "$out"
fi
