#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when any is missing.
# Usage: tools/deps.sh build|test
set -euo pipefail
build_pkgs=(g++ cmake ninja-build pkg-config dpkg-dev libx11-dev libxcb1-dev libxau-dev libxdmcp-dev x11proto-dev libxfixes-dev libsm-dev libice-dev libfreetype-dev
            libgtest-dev libbenchmark-dev fonts-wine xfonts-75dpi xfonts-100dpi fonts-dejavu-core xdg-utils
            libpng-dev libxres-dev)
test_pkgs=(xvfb xdotool x11-utils imagemagick openbox wmctrl binutils-mingw-w64-x86-64
           clang libclang-rt-dev x11-apps file pcmanfm)
pkgs=("${build_pkgs[@]}")
if [ "${1:-build}" = test ]; then pkgs+=("${test_pkgs[@]}"); fi

missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
if [ "$(id -u)" -eq 0 ]; then sudo=""; else sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
