#!/usr/bin/env bash
# scripts/deps.sh — installs the Debian packages that Quorvel needs and that are missing, and
# generates the ja_JP.UTF-8 locale its input-method tests need.
# Uses sudo when not run as root. Does nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git python3
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  libfreetype-dev libfontconfig-dev libpng-dev
  libx11-dev libx11-xcb-dev libxcb-randr0-dev libxext-dev libxrandr-dev libxi-dev libxtst-dev
  fonts-unifont fonts-ipafont-gothic fonts-vlgothic
  xvfb xdotool x11-utils openbox imagemagick
  uim-xim uim-anthy locales
  dpkg-dev file
)

# Japanese input is tested with a real input method (uim's XIM server and
# Anthy), which serves clients in the locales the machine has: ja_JP.UTF-8.
# It is enabled in /etc/locale.gen, so that a later locale-gen keeps it.
need_locale() { ! locale -a 2>/dev/null | grep -qix 'ja_JP.utf-\?8'; }
make_locale() {
  need_locale || return 0
  echo "Generating the ja_JP.UTF-8 locale"
  if grep -q '^# *ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    $sudo sed -i 's/^# *\(ja_JP.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  elif ! grep -q '^ja_JP.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null; then
    echo 'ja_JP.UTF-8 UTF-8' | $sudo tee -a /etc/locale.gen >/dev/null
  fi
  $sudo locale-gen --keep-existing >/dev/null
}

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
if [ ${#missing[@]} -eq 0 ]; then
  make_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq || echo "apt-get update failed; trying the install with the current lists" >&2
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
make_locale
