#!/usr/bin/env bash
# Installs the Debian packages the build needs, only those that are missing.
# Quiet and quick when everything is present; needs root or sudo otherwise.
set -euo pipefail

packages=(
    build-essential cmake ninja-build ccache mold pkg-config
    qt6-base-dev qt6-svg-dev qt6-declarative-dev
    zlib1g-dev libfreetype-dev libharfbuzz-dev
    libpugixml-dev picojson-dev libutfcpp-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    fonts-freefont-ttf fonts-texgyre poppler-utils
    python3 unzip zip time
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    if command -v sudo >/dev/null 2>&1; then
        sudo_cmd=(sudo)
    else
        echo "error: packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
        exit 1
    fi
fi

export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
