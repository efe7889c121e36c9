#!/usr/bin/env bash
# A batch of photos with a per-pixel filter (greyscale), three ways side by
# side in rounds: the editor's batch runner, ombrix-run --batch and the GNU
# parallel recipe of docs/batch.md; outputs compared with those of single runs.
# Usage: bench/batch.sh BUILD_DIR [FILES [ROUNDS]]   (FILES photos at 1024 x 768)
set -euo pipefail
build=$(cd "$1" && pwd)
files=${2:-200}
rounds=${3:-5}
source=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/in" "$work/bin" "$work/home/.parallel"
touch "$work/home/.parallel/will-cite"
ln -s "$build/ombrix-run" "$work/bin/ombrix-run"
export PATH="$work/bin:$PATH" HOME="$work/home"
cd "$work"
cp "$source/examples/greyscale.bas" .
# A photo-like picture: ImageMagick's plasma, as a 24-bit BMP.
convert -seed 7 -size 1024x768 plasma:fractal -type TrueColor BMP3:seed.bmp
for i in $(seq -w 1 "$files"); do cp seed.bmp "in/photo$i.bmp"; done
ombrix-run greyscale.bas seed.bmp expected.bmp

editor="rm -rf out; $build/ombrix_bench_batch $build/ombrix-run greyscale.bas in out"
batch="rm -rf out; ombrix-run --batch -o out greyscale.bas in/*.bmp"
recipe="rm -rf out; mkdir -p out; parallel ombrix-run greyscale.bas {} out/{/} ::: in/*.bmp"
for command in "$editor" "$batch" "$recipe"; do
  sh -c "$command"
  for f in out/*.bmp; do cmp -s "$f" expected.bmp || { echo "wrong output $f of: $command" >&2; exit 1; }; done
done
"$build/ombrix_bench_process" "$rounds" sh -c "$editor" -- sh -c "$batch" -- sh -c "$recipe"
