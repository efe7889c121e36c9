#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, skipping those
# already present. Uses sudo when not run as root.
set -euo pipefail

packages=(cmake make g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev xvfb xauth
          dpkg-dev lintian desktop-file-utils man-db file parallel pkg-config
          libspng-dev libdeflate-dev libturbojpeg0-dev libtiff-dev libwebp-dev libexiv2-dev
          libgif-dev libheif-dev libheif-examples
          imagemagick python3-pil libimage-exiftool-perl libvips-tools)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
