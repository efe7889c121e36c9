#!/usr/bin/env bash
# A whole ombrix-run process that loads a 24-bit BMP, creates an image of the
# same size and saves it, against a cp of the same file and against the same
# copy with fsync (our save fsyncs), taken in turn; then a one-line script
# against /bin/true (start-up). Prints medians and the median of the pair
# ratios (ombrix / other). Files live in a folder of the current directory,
# so that the fsync reaches the disk the user works on.
# usage: bench/load_save.sh [SIZE] [RUNS]   (defaults 2048 and 31; needs
#        build-bench/ombrix_bench_process and an ombrix-run, OMBRIX_RUN)
set -euo pipefail
size=${1:-2048}
runs=${2:-31}
root=$(cd "$(dirname "$0")/.." && pwd)
run=${OMBRIX_RUN:-$root/build-bench/ombrix-run}
pairs=${OMBRIX_BENCH_PROCESS:-$root/build-bench/ombrix_bench_process}

work=$(mktemp -d ./ombrix-load-save.XXXXXX)
trap 'rm -rf "$work"' EXIT
sed "s/2048/$size/g; s/2047/$((size - 1))/g" "$root/bench/scripts/make_input.bas" > "$work/make_input.bas"
"$run" "$work/make_input.bas" "$work/in.bmp"
printf 'float x\nx=1\n' > "$work/one_line.bas"

"$pairs" "$runs" "$run" "$root/bench/scripts/load_create_save.bas" "$work/in.bmp" "$work/out-ombrix.bmp" \
  -- cp "$work/in.bmp" "$work/out-cp.bmp" \
  -- dd "if=$work/in.bmp" "of=$work/out-dd.bmp" bs=1M conv=fsync status=none
"$pairs" "$runs" "$run" "$work/one_line.bas" -- /bin/true
