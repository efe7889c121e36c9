#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for SECONDS (default 60) on
# its seed corpus; any finding fails. JOBS sets the build's parallel jobs.
# Usage: fuzz/run.sh [SECONDS]
set -euo pipefail
seconds=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${OMBRIX_FUZZ_BUILD:-$root/build-fuzz}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake -S "$root" -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DOMBRIX_FUZZ=ON -DOMBRIX_GUI=OFF \
      -DOMBRIX_TESTS=OFF -DOMBRIX_WERROR="${OMBRIX_WERROR:-OFF}" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build "$build" -j "${JOBS:-$(nproc)}" > /dev/null

seed() {  # target -> seed folder
  local target=$1 dir=$work/$1
  mkdir -p "$dir"
  cp "$root/fuzz/regressions/$target"/* "$root/fuzz/seeds/$target"/* "$dir"/ 2>/dev/null || true
  case $target in
    fuzz_script) cp "$root"/examples/*.bas "$dir"/ ;;
    fuzz_image)
      local suite=${OMBRIX_BMPSUITE:-$root/../shared/bmpsuite}
      [ -d "$suite" ] && find "$suite" -name '*.bmp' -exec cp {} "$dir"/ \; ;;
  esac
  echo "$dir"
}

for target in "$build"/fuzz_*; do
  name=$(basename "$target")
  dict=()
  [ -f "$build/${name#fuzz_}.dict" ] && dict=(-dict="$build/${name#fuzz_}.dict")
  corpus=$(seed "$name")
  echo "fuzzing $name for ${seconds}s"
  # Scripts may write files: keep them inside the scratch folder.
  (cd "$work" && "$target" "${dict[@]}" -max_total_time="$seconds" -rss_limit_mb=4096 \
      -max_len=8192 -print_final_stats=1 "$corpus" 2>&1 | tail -n 12)
done
