#!/usr/bin/env bash
# A 6000 x 4000 photograph loaded as JPEG and saved as PNG, and the reverse,
# as whole processes: Ombrix (which fsyncs what it saves) in turn with vips at
# its default threads and at one thread, medians of RUNS rounds and of the
# round ratios (Ombrix / vips); then the sizes of the files written. The
# picture is ImageMagick's plasma with noise, as hard to compress as a photo;
# files lie in a folder of the current directory, on the disk the user works
# on. JPEG is written at quality 92 by both (Ombrix's default).
# usage: bench/photo_files.sh [RUNS]   (default 11; needs OMBRIX_RUN and
#        build-bench/ombrix_bench_process)
set -euo pipefail
runs=${1:-11}
root=$(cd "$(dirname "$0")/.." && pwd)
run=${OMBRIX_RUN:-$root/build-bench/ombrix-run}
pairs=${OMBRIX_BENCH_PROCESS:-$root/build-bench/ombrix_bench_process}

work=$(mktemp -d ./ombrix-photo.XXXXXX)
trap 'rm -rf "$work"' EXIT
convert -size 6000x4000 -seed 7 plasma:fractal -blur 0x2 -attenuate 0.3 +noise Gaussian -quality 90 "$work/photo.jpg"
printf 'devcon i\ni=LoadImage(ClArg[1])\nSaveImage(i,ClArg[2])\n' > "$work/convert.bas"
"$run" "$work/convert.bas" "$work/photo.jpg" "$work/photo.png"

echo "JPEG to PNG: Ombrix, vips, vips at one thread"
"$pairs" "$runs" "$run" "$work/convert.bas" "$work/photo.jpg" "$work/out.png" \
  -- vips copy "$work/photo.jpg" "$work/vips.png" \
  -- env VIPS_CONCURRENCY=1 vips copy "$work/photo.jpg" "$work/vips1.png"
echo "PNG to JPEG: Ombrix, vips, vips at one thread"
"$pairs" "$runs" "$run" "$work/convert.bas" "$work/photo.png" "$work/out.jpg" \
  -- vips copy "$work/photo.png" "$work/vips.jpg[Q=92]" \
  -- env VIPS_CONCURRENCY=1 vips copy "$work/photo.png" "$work/vips1.jpg[Q=92]"
ls -l "$work"/*.png "$work"/*.jpg | awk '{print $5, $NF}'
