#!/usr/bin/env bash
# The Debian packages that `make deb` built (DEB_DIR/nightfold_*.deb and nightfold-tools_*.deb):
# lintian finds no error in them, and the game unpacked into a scratch root (dpkg -x, as a player
# without root could) starts headless from another folder through PATH, in the games layout.
# Skipped (77) when no package was built.
#   deb-test.sh DEB_DIR
set -euo pipefail
dir=${1:?usage: deb-test.sh DEB_DIR}
fail() { echo "deb-test: $*" >&2; exit 1; }
game=$(ls "$dir"/nightfold_*.deb 2>/dev/null | head -n 1 || true)
tools=$(ls "$dir"/nightfold-tools_*.deb 2>/dev/null | head -n 1 || true)
if [[ -z $game || -z $tools ]]; then
    echo "deb-test: no package in $dir (make deb builds them): skipped"
    exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# What the packages hold and need.
dpkg-deb --field "$game" Depends | grep -q libsdl2-2.0-0 || fail "the game's dependencies lack SDL2: $(dpkg-deb --field "$game" Depends)"
dpkg-deb --field "$game" Depends | grep -q libvorbisfile3 || fail "the game's dependencies lack libvorbisfile"
dpkg-deb --contents "$game" >"$work/contents.txt"
for path in ./usr/games/nightfold ./usr/share/games/nightfold/nightfold.pak ./usr/share/man/man6/nightfold.6.gz \
    ./usr/share/doc/nightfold/copyright ./usr/share/icons/hicolor/scalable/apps/nightfold.svg; do
    grep -q " $path\$" "$work/contents.txt" || fail "$(basename "$game") has no $path"
done
if grep -q "nightfold-save\|nightfold-content" "$work/contents.txt"; then
    fail "the game's package carries the makers' tools"
fi

if command -v lintian >/dev/null; then
    timeout 600 lintian --fail-on error "$game" "$tools" >"$work/lintian.txt" ||
        { cat "$work/lintian.txt"; fail "lintian finds errors"; }
fi

dpkg -x "$game" "$work/root"
dpkg -x "$tools" "$work/root"
mkdir -p "$work/elsewhere"
printf 'frames 3\nsnapshot\nquit\n' >"$work/script.txt"
(cd "$work/elsewhere" && PATH="$work/root/usr/games:$work/root/usr/bin:$PATH" timeout 60 \
    nightfold --headless --data-dir "$work/data" --script "$work/script.txt") >"$work/out.txt" 2>"$work/err.txt" ||
    fail "the unpacked game exits $?: $(cat "$work/err.txt")"
grep -q '"frame"' "$work/out.txt" || fail "the unpacked game printed no snapshot"
PATH="$work/root/usr/bin:$PATH" timeout 30 nightfold-save dump "$work/data/save.t" >/dev/null ||
    fail "the unpacked nightfold-save cannot read the game's save"
echo "deb-test: $(basename "$game") and $(basename "$tools") pass lintian and the unpacked game plays"
