#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build, test and play Nightfold.
# Only missing packages are fetched, so a second run costs nothing.
#   --web  also what the browser build and its tests need (scripts/packages.d/web/*.txt)
set -euo pipefail
web=false
for arg in "$@"; do
    case $arg in
    --web) web=true ;;
    *) echo "usage: install-deps.sh [--web]" >&2; exit 2 ;;
    esac
done

packages=(
    cmake ninja-build g++ pkg-config
    libgtest-dev libgmock-dev libbenchmark-dev
    nlohmann-json3-dev libstb-dev
    clang libclang-rt-14-dev
    mono-mcs mono-runtime
)
# Packages that later parts of the build grow into are listed in scripts/packages.d/*.txt, one a line.
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
if compgen -G "$here/packages.d/*.txt" >/dev/null; then
    while read -r pkg; do
        [[ -n "$pkg" && "$pkg" != \#* ]] && packages+=("$pkg")
    done < <(cat "$here"/packages.d/*.txt)
fi
if $web; then
    while read -r pkg; do
        [[ -n "$pkg" && "$pkg" != \#* ]] && packages+=("$pkg")
    done < <(cat "$here"/packages.d/web/*.txt)
    # npm comes with node where node is not Debian's own; Debian's npm would conflict there.
    command -v npm >/dev/null || packages+=(npm)
fi

missing=()
for pkg in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$pkg")
done

if ((${#missing[@]} == 0)); then
    exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then
    command -v sudo >/dev/null || { echo "install-deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
    sudo=(sudo)
fi
echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
