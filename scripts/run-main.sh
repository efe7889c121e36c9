#!/usr/bin/env bash
# The main job: the editor with an example filter open; without a display, the
# same filter through ombrix-run on the sample picture.
set -euo pipefail
build=${1:-build}
script=examples/negative.bas
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -x "$build/ombrix" ]; then
  echo "Starting the editor with $script open (Ctrl+R runs it)."
  exec "$build/ombrix" "$script" examples/sample.bmp "$build/negative.bmp"
fi
echo "No display: running $script with ombrix-run instead."
"$build/ombrix-run" "$script" examples/sample.bmp "$build/negative.bmp"
echo "Wrote $build/negative.bmp, the negative of examples/sample.bmp."
