#!/usr/bin/env bash
# Plays a fixed set of headless games with fixed seeds and keeps everything they print and save, so
# that two builds can be compared byte for byte: a refactoring or a speed-up must not change what a
# player sees. Usage: scripts/driver-golden.sh [BUILD_DIR] OUT_DIR, then `diff -r OUT_A OUT_B`.
#
# The runs: a new player's first three in-game days (seed 5), the driver's short script with a tap,
# a key and focus loss (seed 11), and a returning player (day 4, seven hens, two sheep, a cow, 500
# coins) tapping at fixed farm points through a day and a night (seed 3), and a crowded farm (300
# animals of every kind, seed 7) through a day and a night, where the order of updates, the pooled
# products and the raids show in every creature's place.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
if [[ $# -ge 2 ]]; then build=$1; out=$2; else build=$top/build/default; out=${1:?usage: driver-golden.sh [BUILD_DIR] OUT_DIR}; fi
# NIGHTFOLD_GAME plays the same games with another build of the game on the same package and tools,
# e.g. the browser build's copy for node: NIGHTFOLD_GAME="node build/web/node/nightfold-node.js".
if [[ -n "${NIGHTFOLD_GAME:-}" ]]; then read -ra game <<<"$NIGHTFOLD_GAME"; else game=("$build/app/nightfold"); fi
tool=$build/app/nightfold-save
package=$build/app/nightfold.pak
for f in "${game[-1]}" "$tool" "$package"; do
    [[ -e "$f" ]] || { echo "driver-golden: $f is missing; build first" >&2; exit 1; }
done
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Runs one game: NAME SEED SCRIPT_FILE DATA_DIR; keeps stdout, stderr and a dump of every save file.
play() {
    local name=$1 seed=$2 script=$3 data=$4
    "${game[@]}" --headless --seed "$seed" --package "$package" --data-dir "$data" --script "$script" \
        >"$out/$name.out" 2>"$out/$name.err" || echo "exit $?" >>"$out/$name.err"
    for f in save.t savetime.t saveTutorial.t save.t.bak; do
        if [[ -f "$data/$f" ]]; then "$tool" dump "$data/$f" >"$out/$name.$f.json" 2>&1 || true; fi
    done
}

mkdir -p "$work/days"
printf '%s\n' "seconds 12" snapshot "seconds 56" snapshot "seconds 56" snapshot "seconds 64" snapshot \
    "seconds 56" snapshot "seconds 64" snapshot "seconds 56" snapshot focus-lost "frames 1" quit >"$work/days.txt"
play new-player-days 5 "$work/days.txt" "$work/days"

mkdir -p "$work/short"
printf '%s\n' "frames 40" snapshot "tap-screen 960 540" "press-key Space" focus-lost "seconds 2.5" snapshot \
    quit >"$work/short.txt"
play driver-short 11 "$work/short.txt" "$work/short"

mkdir -p "$work/back"
printf 'frames 2\nquit\n' >"$work/first.txt"
"${game[@]}" --headless --package "$package" --data-dir "$work/back" --script "$work/first.txt" >/dev/null 2>&1
"$tool" dump "$work/back/save.t" >"$work/new.json"
python3 - "$work/new.json" "$work/player.json" <<'EOF'
import json, sys
player = json.load(open(sys.argv[1]))
player.update(dayCounting=4, coin=500)
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 7 + [4, 4, 8]]
json.dump(player, open(sys.argv[2], "w"))
EOF
"$tool" write player "$work/player.json" "$work/back/save.t"
echo '{"tutorialIndex": 8}' | "$tool" write tutorial - "$work/back/saveTutorial.t"
{
    echo "frames 30"
    echo snapshot
    for i in $(seq 0 40); do
        echo "tap-world $(((i * 7) % 13 - 6)) $(((i * 5) % 7 - 3))"
        echo "seconds 2"
        echo snapshot
    done
    echo focus-lost
    echo "frames 1"
    echo quit
} >"$work/back.txt"
play returning-day-night 3 "$work/back.txt" "$work/back"

mkdir -p "$work/crowd"
cp "$work/back/saveTutorial.t" "$work/crowd/"
python3 - "$work/new.json" "$work/crowd.json" <<'EOF'
import json, sys
player = json.load(open(sys.argv[1]))
player.update(dayCounting=9, coin=2000)
player["animalList"] = [{"<AnimalID>k__BackingField": i % 11} for i in range(300)]
json.dump(player, open(sys.argv[2], "w"))
EOF
"$tool" write player "$work/crowd.json" "$work/crowd/save.t"
{
    echo "frames 30"
    echo snapshot
    for i in $(seq 0 29); do
        echo "tap-world $(((i * 5) % 11 - 5)) $(((i * 3) % 7 - 3))"
        echo "seconds 5"
        echo snapshot
    done
    echo focus-lost
    echo "frames 1"
    echo quit
} >"$work/crowd.txt"
play crowded-farm 7 "$work/crowd.txt" "$work/crowd"
echo "driver-golden: $(ls "$out" | wc -l) files in $out"
