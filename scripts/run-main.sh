#!/usr/bin/env bash
# The main job: the editor with an example filter open, in a folder holding the
# input.bmp that the New template reads; without a display, the same filter
# through ombrix-run on the sample picture.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-build}" && pwd)
example=negative

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] || [ ! -x "$build/ombrix" ]; then
  echo "No display: running examples/$example.bas with ombrix-run instead."
  "$build/ombrix-run" "$root/examples/$example.bas" "$root/examples/sample.bmp" "$build/$example.bmp"
  echo "Wrote $build/$example.bmp from examples/sample.bmp."
  exit 0
fi

tour=$build/tour
mkdir -p "$tour"
cp "$root/examples/sample.bmp" "$tour/input.bmp"
cp "$root/examples/$example.bas" "$tour/$example.bas"
echo "Starting the editor on $tour/$example.bas (Ctrl+R runs it, Ctrl+N gives the template)."
cd "$tour"
exec "$build/ombrix" "$example.bas" input.bmp "$example.bmp"
