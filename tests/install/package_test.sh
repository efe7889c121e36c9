#!/usr/bin/env bash
# The Debian package: built by CPack from the build tree, its dependencies
# found by dpkg-shlibdeps, installed into a scratch root with dpkg -x, where
# the installed ombrix-run filters an example and writes a PNG through its
# codec module; lintian reports no error and no
# warning; the changelog names the project's version.
# Usage: package_test.sh BUILD_DIR VERSION
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" || { cat "$scratch/cpack.log"; exit 1; }
deb=$(echo "$scratch"/ombrix_*.deb)
failed=0
fail() { echo "$*" >&2; failed=1; }

[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version $(dpkg-deb -f "$deb" Version), not $version"
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libstdc++6 libqt6widgets6 libspng0; do
  grep -q "$library" <<< "$depends" || fail "Depends lacks $library: $depends"
done

dpkg -x "$deb" "$scratch/root"
examples="$scratch/root/usr/share/doc/ombrix/examples"
"$scratch/root/usr/bin/ombrix-run" "$examples/greyscale.bas" "$examples/sample.bmp" "$scratch/grey.bmp" ||
  fail "the packaged ombrix-run failed"
[ -s "$scratch/grey.bmp" ] || fail "the packaged ombrix-run wrote nothing"
"$scratch/root/usr/bin/ombrix-run" -e $'DevCon a\na=LoadImage(ClArg[1])\nSaveImage(a,ClArg[2])' \
  "$scratch/grey.bmp" "$scratch/grey.png" || fail "the packaged ombrix-run wrote no PNG"
gzip -dc "$scratch/root/usr/share/doc/ombrix/changelog.gz" | head -1 | grep -q "^ombrix ($version)" ||
  fail "the changelog does not begin with version $version"

lintian --fail-on error,warning "$deb" 2>&1 | grep -v "running with root privileges" || true
lintian --fail-on error,warning "$deb" > /dev/null 2>&1 || fail "lintian found errors or warnings"
exit $failed
