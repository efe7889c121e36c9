#!/usr/bin/env bash
# The Debian packages, built by CPack from one build tree, their dependencies
# found by dpkg-shlibdeps: ombrix-run (the runner with its codec module, its
# manual, the reference and the examples, no Qt) and ombrix (the editor),
# which depends on it. Each is installed into a scratch root of its own with
# dpkg -x: the runner filters an example and writes a PNG through its codec
# module, the editor answers --version. lintian reports no error and no
# warning; the changelogs name the project's version.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" || { cat "$scratch/cpack.log"; exit 1; }
runner=$(echo "$scratch"/ombrix-run_*.deb)
editor=$(echo "$scratch"/ombrix_*.deb)
failed=0
fail() { echo "$*" >&2; failed=1; }

for deb in "$runner" "$editor"; do
  [ -f "$deb" ] || { fail "no package $deb"; continue; }
  [ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "$deb: version $(dpkg-deb -f "$deb" Version), not $version"
done
[ $failed = 0 ] || exit 1

depends=$(dpkg-deb -f "$runner" Depends)
for library in libc6 libstdc++6 libspng0 libheif1 libgif7 libexiv2-27; do
  grep -q "$library" <<< "$depends" || fail "ombrix-run's Depends lacks $library: $depends"
done
! grep -qi "qt6\|libx11" <<< "$depends" || fail "ombrix-run depends on Qt or X11: $depends"
depends=$(dpkg-deb -f "$editor" Depends)
for library in "ombrix-run (= $version)" libqt6widgets6; do
  grep -qF "$library" <<< "$depends" || fail "ombrix's Depends lacks $library: $depends"
done

root="$scratch/runner"
dpkg -x "$runner" "$root"
examples="$root/usr/share/doc/ombrix/examples"
"$root/usr/bin/ombrix-run" "$examples/greyscale.bas" "$examples/sample.bmp" "$scratch/grey.bmp" ||
  fail "the packaged ombrix-run failed"
[ -s "$scratch/grey.bmp" ] || fail "the packaged ombrix-run wrote nothing"
"$root/usr/bin/ombrix-run" -e $'DevCon a\na=LoadImage(ClArg[1])\nSaveImage(a,ClArg[2])' \
  "$scratch/grey.bmp" "$scratch/grey.png" || fail "the packaged ombrix-run wrote no PNG"
[ -s "$root/usr/share/man/man1/ombrix-run.1.gz" ] || fail "ombrix-run's package has no manual"

root="$scratch/editor"
dpkg -x "$editor" "$root"
[ "$(env -u DISPLAY -u WAYLAND_DISPLAY "$root/usr/bin/ombrix" --version)" = "ombrix $version" ] ||
  fail "the packaged ombrix does not answer --version"
[ ! -e "$root/usr/bin/ombrix-run" ] || fail "ombrix's package holds ombrix-run too"

for package in ombrix-run:runner ombrix:editor; do
  root="$scratch/${package#*:}"
  package=${package%:*}
  gzip -dc "$root/usr/share/doc/$package/changelog.gz" | head -1 | grep -q "^ombrix ($version)" ||
    fail "$package: the changelog does not begin with version $version"
  grep -q "^License: Expat" "$root/usr/share/doc/$package/copyright" || fail "$package: no MIT licence"
done

lintian --fail-on error,warning "$runner" "$editor" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error,warning "$runner" "$editor" > /dev/null 2>&1 || fail "lintian found errors or warnings"
exit $failed
