#!/usr/bin/env bash
# Installs the Debian packages the build needs, and nothing when all are present.
set -euo pipefail

packages=(g++ cmake ninja-build pkg-config libgtest-dev libgmock-dev
          libbenchmark-dev libtiff-dev libjpeg-dev clang libclang-rt-dev libgif-dev
          libgtk-3-dev libcairo2-dev libx11-dev
          xvfb xdotool  # these two for the window layer's tests
          # The outside readers of the plot outputs (tests/plot/readers): tiffinfo, ImageMagick
          # and netpbm for the raster files, Ghostscript for the page description, hp2xx for
          # the pen-plotter languages, wmf2gd and LibreOffice (Draw, and Impress for the
          # metafile import) for the pictures and the binary metafile.
          libtiff-tools imagemagick netpbm ghostscript hp2xx libwmf-bin
          libreoffice-draw libreoffice-impress
          libjpeg-turbo-progs)  # cjpeg, with tiffcp and convert: the outside image corpus of the raster readers

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null 2>&1 || { echo "need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
