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
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin docs-screenshots

make_player <<'PY'
ids = [0] * 7 + [1, 1, 3, 4, 4, 4, 5, 8, 8, 9]  # hens, chickens, a golden hen, sheep, cows
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in ids]
player["petList"] = [{"<PetID>k__BackingField": 2, "isActiveLevelUp": True, "level": 1, "price": 300,
                      "damageAttack": 0}]  # the rabbit
player.update(coin=1250, diamond=12, egg=34, wool=12, milk=6, dayCounting=4, houseLevel=3)
PY

# Frames every few hundredths of a second around the merge, one by day, one a second at night.
shoot < <(
    echo "frames 60"
    for i in $(seq 1 16); do echo "frames 8"; echo "screenshot $work/shots/merge-$i.png"; done
    echo "seconds 16"
    echo "screenshot $work/shots/day.png"
    echo "seconds 40"
    for i in $(seq 1 24); do echo "seconds 1"; echo "screenshot $work/shots/night-$i.png"; done
    echo "quit"
)
keep_shots "${1:-}"
echo "Pick the merge, day and night frames for docs/farm-merge.png, docs/farm-day.png and docs/farm-night.png."
