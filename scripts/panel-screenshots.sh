#!/usr/bin/env bash
# Retakes the panel screenshots of docs/panels.md: the animal house on its animals tab and its pets
# tab (a returning player at house level 3 with a husky at level 4), the settings panel with the
# music off, and the delete-data confirmation. Runs the built game in a window under a private
# Xvfb, presses the panels through tap-ui as a player would, and leaves the frames in the folder
# given (build/screenshots by default). Look at the pictures before committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin panel-screenshots

make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 6 + [1, 4, 4]]
player["petList"] = [{"<PetID>k__BackingField": 0, "isActiveLevelUp": True, "level": 4, "price": 1372,
                      "damageAttack": 13}]
for entry in player["animalPriceData"]:
    if entry["<AnimalID>k__BackingField"] == 0:
        entry["currentPrice"] = 41
player.update(coin=2480, diamond=35, egg=12, wool=4, milk=0, dayCounting=3, houseLevel=3)
PY

house=UIManager/House_UI/Frame/Content
settings=UIManager/Setting_UI/Frame/Content
shoot <<EOS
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
keep_shots "${1:-}"
