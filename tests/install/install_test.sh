#!/usr/bin/env bash
# cmake --install into a scratch root: every file in its place, the installed
# programs run (ombrix-run with its codec module), the man pages format without a warning and name every option
# the programs' --help lists, the desktop entry is valid.
# Usage: install_test.sh BUILD_DIR
set -euo pipefail
build=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

DESTDIR="$scratch/root" cmake --install "$build" --prefix /opt/ombrix > /dev/null
prefix="$scratch/root/opt/ombrix"
failed=0
fail() { echo "$*" >&2; failed=1; }

for file in bin/ombrix bin/ombrix-run lib/ombrix/modules/ombrix-codecs.so share/applications/ombrix.desktop share/mime/packages/ombrix.xml \
            share/man/man1/ombrix.1.gz share/man/man1/ombrix-run.1.gz \
            share/doc/ombrix/language.md share/doc/ombrix/batch.md share/doc/ombrix/instructions.md \
            share/doc/ombrix-run/copyright share/doc/ombrix/copyright \
            share/doc/ombrix/examples/negative.bas share/doc/ombrix/examples/sample.bmp; do
  [ -s "$prefix/$file" ] || fail "not installed: $file"
done
for size in 16 22 24 32 48 64 128 256; do
  icon="$prefix/share/icons/hicolor/${size}x$size/apps/ombrix.png"
  file "$icon" | grep -q "PNG image data, $size x $size," || fail "no $size x $size icon"
done

examples="$prefix/share/doc/ombrix/examples"
"$prefix/bin/ombrix-run" "$examples/negative.bas" "$examples/sample.bmp" "$scratch/negative.bmp" > /dev/null ||
  fail "the installed ombrix-run failed"
[ -s "$scratch/negative.bmp" ] || fail "the installed ombrix-run wrote nothing"
"$prefix/bin/ombrix-run" -e $'DevCon a\na=LoadImage(ClArg[1])\nSaveImage(a,ClArg[2])' \
  "$scratch/negative.bmp" "$scratch/negative.png" > /dev/null || fail "the installed ombrix-run wrote no PNG"
grep -qx "Exec=ombrix %f" "$prefix/share/applications/ombrix.desktop" || fail "the desktop entry does not start ombrix"
desktop-file-validate "$prefix/share/applications/ombrix.desktop" || fail "the desktop entry is not valid"

for program in ombrix-run ombrix; do
  page="$prefix/share/man/man1/$program.1.gz"
  warnings=$(MANWIDTH=80 man --warnings -l "$page" 2>&1 > /dev/null) || fail "man $program failed"
  [ -z "$warnings" ] || fail "man $program: $warnings"
  source=$(gzip -dc "$page")
  # Every option and switch at the start of a line of --help.
  options=$(env -u DISPLAY -u WAYLAND_DISPLAY "$prefix/bin/$program" --help |
            grep -oE '^  +(-[a-z], )?(--?|/)[A-Za-z][-A-Za-z]*(, --[a-z-]+)?' | grep -oE '(--?|/)[A-Za-z][-A-Za-z]*')
  [ -n "$options" ] || fail "$program --help lists no option"
  for option in $options; do
    grep -qF -- "${option//-/\\-}" <<< "$source" || fail "man $program does not mention $option"
  done
done
exit $failed
