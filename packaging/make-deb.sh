#!/usr/bin/env bash
# make deb: builds the Debian packages nightfold and nightfold-tools from this tree with
# packaging/debian/, as a Debian maintainer would (dpkg-buildpackage, debhelper), and runs lintian
# on them. The tree's tracked files are copied to OUT/nightfold-VERSION/ with packaging/debian/ as
# its debian/, so the build never touches the working tree; the .deb files land in OUT.
#   make-deb.sh OUT_DIR [JOBS]
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
out=${1:?usage: make-deb.sh OUT_DIR [JOBS]}
jobs=${2:-$(nproc)}
version=$(sed -n '1s/^nightfold (\([^-)]*\).*/\1/p' "$top/packaging/debian/changelog")
mkdir -p "$out"
out=$(cd "$out" && pwd)
src=$out/nightfold-$version
rm -rf "$src" "$out"/nightfold*_*.deb "$out"/nightfold*_*.ddeb "$out"/nightfold_*.changes "$out"/nightfold_*.buildinfo

# The source as a release would carry it: tracked files (as they are in the work tree), or the
# whole tree less its builds when this is not a git checkout.
mkdir -p "$src"
if git -C "$top" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    (cd "$top" && git ls-files -z --cached --others --exclude-standard |
        tar --null -T - --ignore-failed-read --warning=no-failed-read -cf -) | tar -xf - -C "$src"
else
    tar -C "$top" --exclude=./build --exclude=./.git -cf - . | tar -xf - -C "$src"
fi
cp -r "$top/packaging/debian" "$src/debian"

echo "make-deb: building nightfold $version in $src"
(cd "$src" && DEB_BUILD_OPTIONS="parallel=$jobs nocheck" dpkg-buildpackage -b -uc -us) >"$out/build.log" 2>&1 ||
    { tail -n 40 "$out/build.log" >&2; echo "make-deb: the build failed; its log is $out/build.log" >&2; exit 1; }
ls "$out"/*.deb
if command -v lintian >/dev/null; then
    changes=$(ls "$out"/nightfold_"$version"-*_*.changes | head -n 1)
    # --fail-on error: warnings are reported but only an error fails the package.
    lintian --fail-on error --info "$changes" | tee "$out/lintian.txt"
    echo "make-deb: lintian: $(grep -c '^E:' "$out/lintian.txt" || true) errors, $(grep -c '^W:' "$out/lintian.txt" || true) warnings"
else
    echo "make-deb: lintian is not installed; the packages were not checked"
fi
