#!/usr/bin/env bash
# Retakes the panel screenshots of docs/panels.md: the animal house on its animals tab and its pets
# tab (a returning player at house level 3 with a husky at level 4), the settings panel with the
# music off, and the delete-data confirmation. Runs the built game in a window under a private
# Xvfb, presses the panels through tap-ui as a player would, and leaves the frames in the folder
# given (build/screenshots by default). Look at the pictures before committing them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
app="$top/build/${PRESET:-default}/app"
for tool in nightfold nightfold-save; do
    [[ -x "$app/$tool" ]] || { echo "panel-screenshots: $app/$tool is not built; run 'make build'" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "panel-screenshots: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/shots"

printf 'frames 2\nquit\n' >"$work/first.txt"
"$app/nightfold" --headless --data-dir "$work/data" --script "$work/first.txt" >/dev/null 2>&1
"$app/nightfold-save" dump "$work/data/save.t" >"$work/new.json"
python3 - "$work/new.json" "$work/player.json" <<'PY'
import json, sys
player = json.load(open(sys.argv[1]))
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 6 + [1, 4, 4]]
player["petList"] = [{"<PetID>k__BackingField": 0, "isActiveLevelUp": True, "level": 4, "price": 1372,
                      "damageAttack": 13}]
for entry in player["animalPriceData"]:
    if entry["<AnimalID>k__BackingField"] == 0:
        entry["currentPrice"] = 41
player.update(coin=2480, diamond=35, egg=12, wool=4, milk=0, dayCounting=3, houseLevel=3)
json.dump(player, open(sys.argv[2], "w"))
PY
"$app/nightfold-save" write player "$work/player.json" "$work/data/save.t"
echo '{"tutorialIndex": 8}' | "$app/nightfold-save" write tutorial - "$work/data/saveTutorial.t"

house=UIManager/House_UI/Frame/Content
settings=UIManager/Setting_UI/Frame/Content
cat >"$work/script.txt" <<EOS
seconds 3
tap-world -6.7 2
seconds 1
screenshot $work/shots/shop-animals.png
tap-ui $house/Tabs/Pets
seconds 1
screenshot $work/shots/shop-pets.png
tap-ui UIManager/House_UI/Frame/Close
seconds 1
tap-ui Canvas/Hud/Buttons/Settings
seconds 1
tap-ui $settings/Music/Switch
seconds 1
screenshot $work/shots/settings.png
tap-ui $settings/DeleteData
seconds 1
screenshot $work/shots/delete-warning.png
quit
EOS
xvfb-run -a -s "-screen 0 1920x1080x24" "$app/nightfold" --data-dir "$work/data" --seed 1 \
    --script "$work/script.txt" >/dev/null 2>"$work/log.txt"

out=${1:-$top/build/screenshots}
mkdir -p "$out"
cp "$work/shots/"*.png "$out/"
echo "panel-screenshots: $(ls "$work/shots" | wc -l) frames in $out"
