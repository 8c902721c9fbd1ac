#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs, if any is missing.
# Runs apt-get as root directly, or through sudo for a normal user.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config g++
  libsdl2-dev libepoxy-dev libpng-dev libjpeg-dev zlib1g-dev
  libvorbis-dev libopenmpt-dev libmeshoptimizer-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-comfortaa
  libgtest-dev libgmock-dev libbenchmark-dev
  # The software OpenGL and EGL drivers: the game and the rendering tests run
  # on them when there is no GPU (CI, headless machines).
  libgl1-mesa-dri libegl-mesa0 libegl1 libgbm1
  # A bare X server: the full-screen test runs the window on one with no window manager.
  xvfb libx11-dev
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

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -q -o DPkg::Lock::Timeout=600
$sudo apt-get install -y -q -o DPkg::Lock::Timeout=600 "${missing[@]}"
