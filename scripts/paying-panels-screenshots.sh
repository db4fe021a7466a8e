#!/usr/bin/env bash
# Retakes the screenshots of docs/paying-panels.md: the rescue list of a farm that lost three
# animals, the welcome-back reward after two hours away, the market, the market-ad panel, the test
# video card, the diamond shop and the barrel. Runs the built game in a window under a private
# Xvfb (a few minutes: a window's frames run in real time), presses the
# panels through tap-ui as a player would, and leaves the frames in the folder given
# (build/screenshots by default). Look at the pictures before committing them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
app="$top/build/${PRESET:-default}/app"
for tool in nightfold nightfold-save; do
    [[ -x "$app/$tool" ]] || { echo "paying-panels-screenshots: $app/$tool is not built; run 'make build'" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "paying-panels-screenshots: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/shots"

# A returning farm: day 4, house level 3, stock to sell, three animals carried off in the last
# night (so the rescue list opens at the start), and a log-out time two hours ago (the windowed
# game reads the real clock). The barrel comes 55 s of daytime in: the script taps its place every
# few frames until its panel opens, since a window's frames run in real time.
printf 'frames 2\nquit\n' >"$work/first.txt"
"$app/nightfold" --headless --data-dir "$work/data" --script "$work/first.txt" >/dev/null 2>&1
"$app/nightfold-save" dump "$work/data/save.t" >"$work/new.json"
python3 - "$work/new.json" "$work/player.json" <<'PY'
import json, sys
player = json.load(open(sys.argv[1]))
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 4 + [4, 4, 8]]
player["animalCatchedList"] = [{"<AnimalCatchedID>k__BackingField": i} for i in [0, 4, 8]]
player.update(coin=1250, diamond=35, egg=34, wool=12, milk=6, dayCounting=4, houseLevel=3)
json.dump(player, open(sys.argv[2], "w"))
PY
"$app/nightfold-save" write player "$work/player.json" "$work/data/save.t"
echo '{"tutorialIndex": 8}' | "$app/nightfold-save" write tutorial - "$work/data/saveTutorial.t"
echo "{\"savetime\": \"$(date -d '2 hours ago' '+%m/%d/%Y %H:%M:%S')\"}" |
    "$app/nightfold-save" write time - "$work/data/savetime.t"

market=UIManager/Market_UI/Frame/Content
rescue=UIManager/SaveAnimal_UI/Frame/Content
cat >"$work/script.txt" <<EOF
seconds 3
screenshot $work/shots/rescue.png
tap-ui $rescue/List/Viewport/Slots/Rescue_0/Rescue
frames 10
tap-ui UIManager/SaveAnimal_UI/Frame/Close
seconds 6
screenshot $work/shots/welcome-back.png
tap-ui UIManager/WB_Reward/Frame/Content/Collect
seconds 1
tap-world -6.7 -3.0
seconds 1
screenshot $work/shots/market.png
tap-ui $market/NewRates
seconds 1
screenshot $work/shots/market-ad.png
tap-ui UIManager/Market_ad/Frame/Content/Watch
frames 3
screenshot $work/shots/video-card.png
tap-ui AdTestCard/Skip
seconds 1
tap-ui UIManager/Market_UI/Frame/Close
seconds 1
tap-ui Canvas/Hud/Buttons/Shop
seconds 1
screenshot $work/shots/diamond-shop.png
tap-ui UIManager/Shop_UI/Frame/Close
$(for i in $(seq 1 150); do printf 'frames 6\ntap-world -4 -3.6\n'; done)
seconds 1
screenshot $work/shots/barrel.png
quit
EOF
xvfb-run -a -s "-screen 0 1920x1080x24" "$app/nightfold" --data-dir "$work/data" --seed 1 \
    --script "$work/script.txt" >/dev/null 2>"$work/log.txt"

out=${1:-$top/build/screenshots}
mkdir -p "$out"
cp "$work/shots/"*.png "$out/"
echo "paying-panels-screenshots: $(ls "$work/shots" | wc -l) frames in $out"
