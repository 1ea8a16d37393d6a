# Shared build environment: sourced by the build scripts, not run on its own.
# The compiler cache lives outside the checkout so that a fresh clone (CI right
# after a session, or a clone in another folder) reuses the same objects: paths
# are made relative to the source root and the working directory is not hashed.
TESSIVA_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export TESSIVA_ROOT
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/tessiva-ccache}"
export CCACHE_BASEDIR="$TESSIVA_ROOT"
export CCACHE_NOHASHDIR=1
export CCACHE_SLOPPINESS="pch_defines,time_macros,include_file_mtime,include_file_ctime"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
export CCACHE_COMPILERCHECK=content

# Parallel jobs: TESSIVA_JOBS, else every core this process may run on (nproc
# follows taskset).
tessiva_jobs() {
    local n
    n=${TESSIVA_JOBS:-$(nproc 2>/dev/null || echo 2)}
    echo "$n"
}
