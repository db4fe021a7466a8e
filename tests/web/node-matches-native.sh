#!/usr/bin/env bash
# The browser build plays exactly as the native game: the headless WebAssembly game under node
# plays scripts/driver-golden.sh's fixed games on the same package, and everything the two print
# and save (the backups included) must be byte for byte the same. Prints the speed ratio.
# Usage: node-matches-native.sh NATIVE_BUILD WEB_BUILD. Exit 77 (skipped) only where the browser
# toolchain is not installed at all.
set -euo pipefail
native=${1:?usage: node-matches-native.sh NATIVE_BUILD WEB_BUILD}
web=${2:?usage: node-matches-native.sh NATIVE_BUILD WEB_BUILD}
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
node_game=$web/node/nightfold-node.js
if [[ ! -f "$node_game" ]]; then
    if ! command -v emcc >/dev/null || ! command -v node >/dev/null; then
        echo "skipped: the browser toolchain is not installed (scripts/install-deps.sh --web installs it)"
        exit 77
    fi
    echo "error: $node_game is missing: make web builds it" >&2
    exit 1
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

seconds() { date +%s.%N; }
t0=$(seconds)
"$top/scripts/driver-golden.sh" "$native" "$work/native" >/dev/null
t1=$(seconds)
NIGHTFOLD_GAME="node $node_game" "$top/scripts/driver-golden.sh" "$native" "$work/node" >/dev/null
t2=$(seconds)
if ! diff -r "$work/native" "$work/node"; then
    echo "FAILED: the WebAssembly game played differently from the native one (above: native, then node)"
    exit 1
fi
python3 -c "import sys; a, b = float(sys.argv[2]) - float(sys.argv[1]), float(sys.argv[3]) - float(sys.argv[2]); \
print(f'same games byte for byte ({len(sys.argv[4:])} files); native {a:.2f} s, node {b:.2f} s: node takes {b / a:.2f} x as long')" \
    "$t0" "$t1" "$t2" $(ls "$work/native")
