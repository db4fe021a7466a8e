#!/usr/bin/env bash
# Retakes the pictures of docs/screens.md: every panel on a small phone held sideways (667 x 375,
# through the panel, paying-panel and quest scripts in a window of that size), the farm in a tall
# desktop window (900 x 900) and on a 19.5:9 phone (844 x 390). Runs the built game in windows under
# private Xvfb servers (a few minutes) and leaves the frames in the folder given (build/screenshots/screens by default). The
# phone turned in a browser is the browser test's own picture (build/web-test/screenshots). Look at
# the pictures before committing them.
set -euo pipefail
here=$(dirname "${BASH_SOURCE[0]}")
out=${1:-$(cd "$here/.." && pwd)/build/screenshots/screens}
mkdir -p "$out"
for script in panel-screenshots.sh paying-panels-screenshots.sh quest-screenshots.sh; do
    WINDOW=667x375 "$here/$script" "$out/667x375"
done

source "$here/screenshots-common.sh"
screenshots_begin screens-screenshots
make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 4 + [1, 4, 4, 8]]
player.update(coin=2480, diamond=35, egg=12, wool=4, milk=3, dayCounting=3, houseLevel=3)
PY
for size in 900x900 844x390; do
    WINDOW=$size shoot <<EOS
seconds 3
screenshot $work/shots/farm-$size.png
quit
EOS
done
keep_shots "$out"
