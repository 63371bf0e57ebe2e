#!/usr/bin/env bash
# deps.sh: installs the Debian packages the game needs to build (sourced by tools/play and tools/test).
# With extra package names as arguments, installs those too (CI adds clang for the fuzz targets).
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config nlohmann-json3-dev libgtest-dev libgmock-dev libbenchmark-dev
          libsdl2-dev libsdl2-image-dev libsdl2-ttf-dev libsdl2-mixer-dev fonts-dejavu-core xvfb xauth python3 "$@")

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$package")
    fi
done

if ((${#missing[@]} > 0)); then
    if [[ $(id -u) -eq 0 ]]; then
        echo "Installing: ${missing[*]}"
        export DEBIAN_FRONTEND=noninteractive
        apt-get update -qq
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
    else
        echo "Some packages are missing. Install them with:"
        echo "  sudo apt-get install -y ${missing[*]}"
        exit 1
    fi
fi
