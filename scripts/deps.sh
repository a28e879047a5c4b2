#!/usr/bin/env bash
# scripts/deps.sh — installs the Debian packages that Quorvel needs and that are missing.
# Uses sudo when not run as root. Does nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev
  libx11-dev libxext-dev libxrandr-dev libxi-dev libxtst-dev
  fonts-unifont fonts-ipafont-gothic fonts-vlgothic
  xvfb xdotool x11-utils openbox imagemagick
  dpkg-dev file
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || echo "apt-get update failed; trying the install with the current lists" >&2
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
