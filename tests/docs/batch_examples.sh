#!/usr/bin/env bash
# Runs each example of docs/batch.md marked "<!-- checked -->" on a folder of
# generated images, one of them broken, and checks every output against a
# run of greyscale.bas by hand.
# Usage: batch_examples.sh OMBRIX_RUN SOURCE_DIR
set -euo pipefail
run=$1
source=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

mkdir -p "$scratch/bin" "$scratch/home/.parallel"
ln -s "$run" "$scratch/bin/ombrix-run"
touch "$scratch/home/.parallel/will-cite"
export PATH="$scratch/bin:$PATH" HOME="$scratch/home"

cd "$scratch"
ombrix-run "$source/examples/make_sample.bas" sample.bmp
ombrix-run "$source/examples/greyscale.bas" sample.bmp expected.bmp
names=(one.bmp two.bmp "with blank.bmp" four.bmp five.bmp six.bmp seven.bmp eight.bmp)

# The fenced block after each marker, one file per example.
awk '/^<!-- checked -->$/ { marked = 1; next }
     marked && /^```sh$/ { inside = 1; marked = 0; n++; next }
     inside && /^```$/ { inside = 0; next }
     inside { print > ("example-" n ".sh") }' "$source/docs/batch.md"
examples=(example-*.sh)
[ ${#examples[@]} -ge 4 ] || { echo "only ${#examples[@]} checked examples found" >&2; exit 1; }

failed=0
for example in "${examples[@]}"; do
  work="$scratch/work-${example%.sh}"
  mkdir -p "$work/in"
  for name in "${names[@]}"; do cp sample.bmp "$work/in/$name"; done
  printf 'BM broken' > "$work/in/broken.bmp"
  cp "$source/examples/greyscale.bas" "$work/"
  (cd "$work" && sh "$scratch/$example" > stdout.txt 2> stderr.txt) || true
  for name in "${names[@]}"; do
    if ! cmp -s "$work/out/$name" expected.bmp; then
      echo "$example: out/$name missing or wrong" >&2
      failed=1
    fi
  done
  if [ -e "$work/out/broken.bmp" ]; then
    echo "$example: an output for the broken input" >&2
    failed=1
  fi
  if ! grep -q "greyscale.bas:[0-9]*: Error: Loading image 'in/broken.bmp'" "$work/stderr.txt"; then
    echo "$example: the failure was not reported:" >&2
    cat "$work/stderr.txt" >&2
    failed=1
  fi
  if grep -q -- --joblog "$scratch/$example" &&
     ! { grep -qx "1 runs failed:" "$work/stdout.txt" && grep -q "in/broken.bmp" "$work/stdout.txt"; }; then
    echo "$example: the failed run was not listed:" >&2
    cat "$work/stdout.txt" >&2
    failed=1
  fi
done
exit $failed
