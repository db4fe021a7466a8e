#!/usr/bin/env bash
# Retakes the farm screenshots of the README and docs/hud.md: a returning player's farm (day 4, seven
# hens and a mixed herd, a rabbit) during a merge, by day, as night falls with its warning, and at
# night with a beast tapped and one carrying an animal off; and the HUD of a long game at its
# largest values. Runs the built game in a window under a private Xvfb, waits for each moment by
# what the snapshot shows (a window runs in real time), and leaves the frames in the folder given
# (build/screenshots by default), from which the README's and the docs' pictures are picked. Look
# at the pictures before committing them.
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

play_piped <<'PY'
# The seven hens merge within the first seconds: a frame every few hundredths of a second.
until(lambda s: "creatures" in s and s["creatures"], 600, what="the farm")
for i in range(1, 17):
    send("frames 8"); shot("farm-merge-%d" % i)
send("seconds 14"); shot("farm-day")
until(lambda s: s["arrow"]["x"] > -45, 6000, 10, what="the evening")  # nightfall's warning is up
send("frames 30"); shot("farm-nightfall")
until(lambda s: any(c["kind"] == "Beast" and c["x"] < 6 for c in s["creatures"]), 6000, 5, what="a beast")
send("frames 40")
beast = next(c for c in snap()["creatures"] if c["kind"] == "Beast")
for _ in range(2):
    tap(beast["x"], beast["y"] + 0.5); send("frames 3")
send("frames 8"); shot("farm-night-tap")
until(lambda s: any(c["kind"] == "Beast" and c.get("carrying", 0) > 0 for c in s["creatures"]), 6000, 5,
      what="a beast carrying an animal")
send("frames 20"); shot("farm-night")
PY

# A long game's HUD, on a farm of its own: every counter at the largest number it holds.
find "$work/data" -mindepth 1 -delete
make_player <<'PY'
top = 2147483647
player.update(coin=top, diamond=top, egg=top, wool=top, milk=top, dayCounting=top, houseLevel=10)
PY
play_piped <<'PY'
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60"); shot("hud-max")
PY
keep_shots "${1:-}"
echo "Pick the merge, day and night frames for docs/farm-merge.png, docs/farm-day.png and docs/farm-night.png."
