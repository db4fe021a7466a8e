#!/usr/bin/env bash
# Starts the game from the build tree. Extra arguments go to the game.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
exe="$top/build/${PRESET:-default}/app/nightfold"
[[ -x "$exe" ]] || { echo "play: $exe is not built; run 'make play'" >&2; exit 1; }
exec "$exe" "$@"
