#!/usr/bin/env bash
# Fetches Debian source packages for the browser build and unpacks each as OUT_DIR/PACKAGE/, with
# Debian's own patches applied (its security fixes among them): libsdl2, libogg, libvorbis, what the
# WebAssembly game compiles itself.
# The machine's apt sources are left alone: the same archives are asked for their source packages
# through a private copy of the source lists, and apt checks what it fetches against the archive's
# signed index. A package already unpacked is not fetched again.
#   fetch-debian-source.sh OUT_DIR PACKAGE...
set -euo pipefail
out=${1:?usage: fetch-debian-source.sh OUT_DIR PACKAGE...}
shift
(($# > 0)) || { echo "usage: fetch-debian-source.sh OUT_DIR PACKAGE..." >&2; exit 2; }
mkdir -p "$out"
out=$(cd "$out" && pwd)
wanted=()
for package in "$@"; do
    [[ -f "$out/$package/.unpacked" ]] || wanted+=("$package")
done
((${#wanted[@]} > 0)) || exit 0

apt_dir="$out/apt"
rm -rf "$apt_dir"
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
"${apt[@]}" update >"$apt_dir/update.log" 2>&1 || { cat "$apt_dir/update.log" >&2; exit 1; }

for package in "${wanted[@]}"; do
    echo "fetch-debian-source: fetching Debian's $package source"
    download="$out/download-$package"
    rm -rf "$download" "$out/$package"
    mkdir -p "$download"
    (cd "$download" && "${apt[@]}" source --download-only "$package" >source.log 2>&1) ||
        { cat "$download/source.log" >&2; exit 1; }
    dsc=$(ls "$download/${package}"_*.dsc | head -n 1)
    # apt has checked every file against the archive's signed index; dpkg-source applies the patches.
    dpkg-source --no-check -x "$dsc" "$out/$package" >"$download/unpack.log" 2>&1 ||
        { cat "$download/unpack.log" >&2; exit 1; }
    touch "$out/$package/.unpacked"
    rm -rf "$download"
    echo "fetch-debian-source: $(basename "$dsc") unpacked in $out/$package"
done
