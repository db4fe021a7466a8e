#!/usr/bin/env bash
# Installs the browser tests' node modules (playwright-core, which drives the machine's Chromium; it
# never downloads a browser of its own) into build/web-test/, from the lock file in tests/web/.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
dest=$top/build/web-test
mkdir -p "$dest"
if cmp -s "$top/tests/web/package-lock.json" "$dest/package-lock.json" && [[ -d "$dest/node_modules" ]]; then
    exit 0
fi
cp "$top/tests/web/package.json" "$top/tests/web/package-lock.json" "$dest/"
(cd "$dest" && PLAYWRIGHT_SKIP_BROWSER_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
