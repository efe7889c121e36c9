#!/usr/bin/env bash
# Builds ombrix-run and its codec module from two copies of the sources in
# different folders and checks that each pair is identical, byte for byte.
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
for built in ombrix-run ombrix-codecs.so; do  # the target builds its codec module too
  if cmp "$scratch/a/ombrix/build/$built" "$scratch/second-copy/of/the/sources/build/$built"; then
    echo "$built builds reproducibly"
  else
    echo "$built differs between two builds from different folders" >&2
    exit 1
  fi
done
