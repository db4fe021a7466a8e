#!/usr/bin/env bash
# Retakes the pictures of docs/quests.md: the quest log with a quest ready to claim, the quest-ad
# panel over it, and the achievements panel with a level ready to claim, on a day-1 farm whose record the save tool
# edits (the egg quest at its target, the egg achievement past its first target, a few levels
# claimed elsewhere). Runs the built game in a window under a private Xvfb and writes
# docs/quest-log.png, docs/quest-ad.png and docs/achievements.png (or into the folder given). Look at them before
# committing them.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
app="$top/build/${PRESET:-default}/app"
for tool in nightfold nightfold-save; do
    [[ -x "$app/$tool" ]] || { echo "quest-screenshots: $app/$tool is not built; run 'make build'" >&2; exit 1; }
done
command -v xvfb-run >/dev/null || { echo "quest-screenshots: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }
command -v python3 >/dev/null || { echo "quest-screenshots: needs python3" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/data"

printf 'frames 2\nquit\n' >"$work/first.txt"
"$app/nightfold" --headless --data-dir "$work/data" --script "$work/first.txt" >/dev/null 2>&1
"$app/nightfold-save" dump "$work/data/save.t" >"$work/new.json"
python3 - "$work/new.json" "$work/player.json" <<'PY'
import json, sys
player = json.load(open(sys.argv[1]))
player["questList"][0]["currentValue"] = 10  # Collect 10 eggs: done
player["questList"][1]["currentValue"] = 1   # Buy 2 chickens: halfway
# (level, progress) by achievement id: one claimable, a few with stars.
progress = {1: (1, 3), 2: (0, 65), 3: (1, 2), 10: (2, 4), 12: (0, 3)}
for entry in player["archivementList"]:
    level_value = progress.get(entry["<ArchivementID>k__BackingField"])
    if level_value:
        entry["level"], entry["currentValue"] = level_value
player.update(coin=320, diamond=9, egg=65)
json.dump(player, open(sys.argv[2], "w"))
PY
"$app/nightfold-save" write player "$work/player.json" "$work/data/save.t"
echo '{"tutorialIndex": 8}' | "$app/nightfold-save" write tutorial - "$work/data/saveTutorial.t"

out=${1:-$top/docs}
mkdir -p "$out"
cat >"$work/script.txt" <<SCRIPT
seconds 4
tap-ui Canvas/Hud/Buttons/QuestLog
frames 30
screenshot $out/quest-log.png
tap-ui UIManager/Quest_UI/Frame/Content/List/Viewport/Slots/Quest_2/Replace
frames 60
screenshot $out/quest-ad.png
tap-ui UIManager/Quest_ad/Frame/Close
frames 30
tap-ui UIManager/Quest_UI/Frame/Close
frames 30
tap-ui Canvas/Hud/Buttons/Achievement
frames 30
screenshot $out/achievements.png
quit
SCRIPT
xvfb-run -a -s "-screen 0 1920x1080x24" "$app/nightfold" --data-dir "$work/data" --seed 1 \
    --script "$work/script.txt" >/dev/null 2>"$work/log.txt"
echo "quest-screenshots: $out/quest-log.png, $out/quest-ad.png and $out/achievements.png"
