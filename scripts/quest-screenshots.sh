#!/usr/bin/env bash
# Retakes the pictures of docs/quests.md: the quest log with a quest ready to claim, the quest-ad
# panel over it, and the achievements panel with a level ready to claim, on a day-1 farm whose record the save tool
# edits (the egg quest at its target, the last achievement past its first target, which the
# panel scrolls into view, a few levels claimed elsewhere). Runs the built game in a window under a private Xvfb and writes
# docs/quest-log.png, docs/quest-ad.png and docs/achievements.png (or into the folder given). Look at them before
# committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin quest-screenshots

make_player <<'PY'
player["questList"][0]["currentValue"] = 10  # Collect 10 eggs: done
player["questList"][1]["currentValue"] = 1   # Buy 2 chickens: halfway
# (level, progress) by achievement id: the last one claimable, a few with stars.
progress = {1: (1, 3), 2: (0, 40), 3: (1, 2), 10: (2, 4), 12: (0, 3), 13: (0, 100000)}
for entry in player["archivementList"]:
    level_value = progress.get(entry["<ArchivementID>k__BackingField"])
    if level_value:
        entry["level"], entry["currentValue"] = level_value
player.update(coin=320, diamond=9, egg=40)
PY

play_piped <<'PY'
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60")
ui("Canvas/Hud/Buttons/QuestLog")
until(lambda s: panel(s, "QuestLog"), 300, what="the quest log")
send("frames 30"); shot("quest-log")
ui("UIManager/Quest_UI/Frame/Content/List/Viewport/Slots/Quest_2/Replace")
until(lambda s: panel(s, "QuestAd"), 300, what="the quest-ad panel")
send("frames 60"); shot("quest-ad")
ui("UIManager/Quest_ad/Frame/Close"); send("frames 30")
ui("UIManager/Quest_UI/Frame/Close")
until(lambda s: not s["openPanels"], 300, what="the quest log to close")
ui("Canvas/Hud/Buttons/Achievement")
until(lambda s: panel(s, "ArchivementPanel"), 300, what="the achievements")
send("frames 30"); shot("achievements")
PY
keep_shots "${1:-$top/docs}"
