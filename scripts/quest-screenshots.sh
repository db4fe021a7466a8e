#!/usr/bin/env bash
# Retakes the pictures of docs/quests.md: the quest log with a quest ready to claim, the quest-ad
# panel over it, and the achievements panel with a level ready to claim, on a day-1 farm whose record the save tool
# edits (the egg quest at its target, the egg achievement past its first target, a few levels
# claimed elsewhere). Runs the built game in a window under a private Xvfb and writes
# docs/quest-log.png, docs/quest-ad.png and docs/achievements.png (or into the folder given). Look at them before
# committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin quest-screenshots

make_player <<'PY'
player["questList"][0]["currentValue"] = 10  # Collect 10 eggs: done
player["questList"][1]["currentValue"] = 1   # Buy 2 chickens: halfway
# (level, progress) by achievement id: one claimable, a few with stars.
progress = {1: (1, 3), 2: (0, 65), 3: (1, 2), 10: (2, 4), 12: (0, 3)}
for entry in player["archivementList"]:
    level_value = progress.get(entry["<ArchivementID>k__BackingField"])
    if level_value:
        entry["level"], entry["currentValue"] = level_value
player.update(coin=320, diamond=9, egg=65)
PY

shoot <<SCRIPT
seconds 4
tap-ui Canvas/Hud/Buttons/QuestLog
frames 30
screenshot $work/shots/quest-log.png
tap-ui UIManager/Quest_UI/Frame/Content/List/Viewport/Slots/Quest_2/Replace
frames 60
screenshot $work/shots/quest-ad.png
tap-ui UIManager/Quest_ad/Frame/Close
frames 30
tap-ui UIManager/Quest_UI/Frame/Close
frames 30
tap-ui Canvas/Hud/Buttons/Achievement
frames 30
screenshot $work/shots/achievements.png
quit
SCRIPT
keep_shots "${1:-$top/docs}"
