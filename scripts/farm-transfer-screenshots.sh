#!/usr/bin/env bash
# Retakes the screenshots of taking a farm along (docs/saves.md): the settings panel just after
# Export farm, the import page, a farm file refused (one cut short), and the confirmation of a
# farm file dropped on the window. Runs the built game in a window under a private Xvfb with the
# download folder in a scratch folder, presses the panel through tap-ui and drop-file as a player
# would, and leaves the frames in the folder given (build/screenshots by default). Look at the
# pictures before committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin farm-transfer-screenshots

make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 6 + [1, 4, 4]]
player.update(coin=12345, diamond=35, egg=12, wool=4, milk=0, dayCounting=9, houseLevel=3)
PY
mkdir "$work/downloads"
# The home folder too, so that the panel shows the place as a player reads it ("~/downloads/...").
export XDG_DOWNLOAD_DIR="$work/downloads" WORK="$work" HOME="$work"

play_piped <<'PY'
import glob, os
settings = "UIManager/Setting_UI/Frame/"
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60")
ui("Canvas/Hud/Buttons/Settings")
until(lambda s: panel(s, "SettingPanel"), 300, what="the settings")
send("frames 30")
ui(settings + "Content/Farm/Export"); send("frames 10"); shot("panel-settings-farm")
exported = glob.glob(os.environ["WORK"] + "/downloads/*.nightfold")[0]
cut = os.environ["WORK"] + "/cut.nightfold"
open(cut, "wb").write(open(exported, "rb").read()[:700])
ui(settings + "Content/Farm/Import"); send("frames 10"); shot("panel-import")
send("drop-file " + cut)
until(lambda s: s.get("farmTransfer", {}).get("reason"), 100, what="the refusal")
send("frames 10"); shot("panel-import-refused")
send("drop-file " + exported)
until(lambda s: s.get("farmTransfer", {}).get("page") == "confirm", 100, what="the confirmation")
send("frames 10"); shot("panel-import-confirm")
PY
keep_shots "${1:-}"
