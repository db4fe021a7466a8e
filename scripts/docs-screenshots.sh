#!/usr/bin/env bash
# Retakes the farm screenshots of the README: a returning player's farm (day 4, seven hens and a
# mixed herd, a rabbit) by day, during a merge, and at night with a beast carrying an animal off.
# Runs the built game in a window under a private Xvfb and leaves its frames in the folder given
# (build/screenshots by default), from which the README's docs/farm-{merge,day,night}.png are picked.
#
# The game runs in real time in a window, so the frames are taken by the clock: the merge of the
# seven hens comes within the first three seconds, the night from 56 s and its first beast from
# about 62 s. Look at the pictures before committing them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
app="$top/build/${PRESET:-default}/app"
for tool in nightfold nightfold-save; do
    [[ -x "$app/$tool" ]] || { echo "docs-screenshots: $app/$tool is not built; run 'make build'" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "docs-screenshots: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "docs-screenshots: needs python3" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data" "$work/shots"

# A new player's save, turned into the returning farm with the save tool.
printf 'frames 2\nquit\n' >"$work/first.txt"
"$app/nightfold" --headless --data-dir "$work/data" --script "$work/first.txt" >/dev/null 2>&1
"$app/nightfold-save" dump "$work/data/save.t" >"$work/new.json"
python3 - "$work/new.json" "$work/player.json" <<'EOF'
import json, sys
player = json.load(open(sys.argv[1]))
ids = [0] * 7 + [1, 1, 3, 4, 4, 4, 5, 8, 8, 9]  # hens, chickens, a golden hen, sheep, cows
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in ids]
player["petList"] = [{"<PetID>k__BackingField": 2, "isActiveLevelUp": True, "level": 1, "price": 300,
                      "damageAttack": 0}]  # the rabbit
player.update(coin=1250, diamond=12, egg=34, wool=12, milk=6, dayCounting=4, houseLevel=3)
json.dump(player, open(sys.argv[2], "w"))
EOF
"$app/nightfold-save" write player "$work/player.json" "$work/data/save.t"
echo '{"tutorialIndex": 8}' | "$app/nightfold-save" write tutorial - "$work/data/saveTutorial.t"

# Frames every few hundredths of a second around the merge, one by day, one a second at night.
{
    echo "frames 60"
    for i in $(seq 1 16); do echo "frames 8"; echo "screenshot $work/shots/merge-$i.png"; done
    echo "seconds 16"
    echo "screenshot $work/shots/day.png"
    echo "seconds 40"
    for i in $(seq 1 24); do echo "seconds 1"; echo "screenshot $work/shots/night-$i.png"; done
    echo "quit"
} >"$work/script.txt"
xvfb-run -a -s "-screen 0 1920x1080x24" "$app/nightfold" --data-dir "$work/data" --seed 1 \
    --script "$work/script.txt" >/dev/null 2>"$work/log.txt"

out=${1:-$top/build/screenshots}
mkdir -p "$out"
cp "$work/shots/"*.png "$out/"
echo "docs-screenshots: $(ls "$work/shots" | wc -l) frames in $out; pick the merge, day and night"
echo "frames for docs/farm-merge.png, docs/farm-day.png and docs/farm-night.png."
