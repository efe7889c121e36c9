#!/usr/bin/env bash
# Builds ombrix-run from two copies of the sources in different folders and
# checks that the two binaries are identical, byte for byte.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${JOBS:-$(nproc)}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

for tree in "$scratch/a/ombrix" "$scratch/second-copy/of/the/sources"; do
  mkdir -p "$tree"
  tar -C "$root" --exclude='./build*' --exclude=./.git -cf - . | tar -C "$tree" -xf -
  cmake -S "$tree" -B "$tree/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOMBRIX_GUI=OFF -DOMBRIX_TESTS=OFF > /dev/null
  cmake --build "$tree/build" -j "$jobs" --target ombrix-run > /dev/null
done
if cmp "$scratch/a/ombrix/build/ombrix-run" "$scratch/second-copy/of/the/sources/build/ombrix-run"; then
  echo "ombrix-run builds reproducibly"
else
  echo "ombrix-run differs between two builds from different folders" >&2
  exit 1
fi
