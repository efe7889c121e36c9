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
# The editor opens .BAS files: a 4-byte little-endian length, then the text
# with CR LF line ends.
text=$(sed 's/\r$//; s/$/\r/' "$root/examples/$example.bas")$'\r\n'
length=$(printf '%s' "$text" | wc -c)
printf "$(printf '\\x%02x\\x%02x\\x%02x\\x%02x' $((length & 255)) $((length >> 8 & 255)) \
          $((length >> 16 & 255)) $((length >> 24 & 255)))" > "$tour/$example.BAS"
printf '%s' "$text" >> "$tour/$example.BAS"
echo "Starting the editor on $tour/$example.BAS (Ctrl+R runs it, Ctrl+N gives the template)."
cd "$tour"
exec "$build/ombrix" "$example.BAS" input.bmp "$example.bmp"
