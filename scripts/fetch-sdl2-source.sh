#!/usr/bin/env bash
# Fetches Debian's libsdl2 source package for the browser build and unpacks it as OUT_DIR/SDL2.
# The machine's apt sources are left alone: the same archives are asked for their source packages
# through a private copy of the source lists, and apt checks what it fetches against the archive's
# signed index. A second run with the source in place does nothing.
set -euo pipefail
out=${1:?usage: fetch-sdl2-source.sh OUT_DIR}
mkdir -p "$out"
out=$(cd "$out" && pwd)
if [[ -f "$out/SDL2/include/SDL_config_emscripten.h" ]]; then
    exit 0
fi

apt_dir="$out/apt"
rm -rf "$apt_dir" "$out/SDL2" "$out"/libsdl2_*
mkdir -p "$apt_dir/sources.list.d" "$apt_dir/lists/partial"
# The machine's Debian archives, as source archives.
: >"$apt_dir/sources.list"
if [[ -f /etc/apt/sources.list ]]; then
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' /etc/apt/sources.list >>"$apt_dir/sources.list"
fi
for f in /etc/apt/sources.list.d/*.sources; do
    [[ -e "$f" ]] || continue
    sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
for f in /etc/apt/sources.list.d/*.list; do
    [[ -e "$f" ]] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$f" >"$apt_dir/sources.list.d/$(basename "$f")"
done
apt=(apt-get -q -o "Dir::Etc::SourceList=$apt_dir/sources.list" -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State::Lists=$apt_dir/lists" -o "APT::Sandbox::User=root")
echo "fetch-sdl2-source: fetching Debian's libsdl2 source"
"${apt[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }
(cd "$out" && "${apt[@]}" source --download-only libsdl2 >"$apt_dir/source.log" 2>&1) ||
    { cat "$apt_dir/source.log" >&2; exit 1; }

tarball=$(ls "$out"/libsdl2_*.orig.tar.* | head -n 1)
mkdir -p "$out/unpack"
tar -xf "$tarball" -C "$out/unpack"
mv "$out/unpack"/SDL2-* "$out/SDL2"
rmdir "$out/unpack"
echo "fetch-sdl2-source: $(basename "$tarball") unpacked in $out/SDL2"
