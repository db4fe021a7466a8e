#!/usr/bin/env bash
# Retakes the panel screenshots of docs/panels.md: the animal house on its animals tab (a returning
# player at house level 3 with 150 coins, so the dearer animals and the house's level-up are out of
# reach) with a hen hopping into the house as it is bought, its pets tab (a husky at level 4 to
# level up, the unicorn locked until house level 5, the rabbit bought at once and owned), the
# settings panel with the music off, and the delete-data confirmation. Runs the built game in a
# window under a private Xvfb, presses the panels through tap-ui as a player would, and leaves the
# frames in the folder given (build/screenshots by default). Look at the pictures before committing
# them.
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
player.update(coin=150, diamond=35, egg=12, wool=4, milk=0, dayCounting=3, houseLevel=3)
PY

play_piped <<'PY'
house = "UIManager/House_UI/Frame/Content/"
settings = "UIManager/Setting_UI/Frame/Content/"
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60")
tap(-6.7, 2)
until(lambda s: panel(s, "AnimalShopPanel"), 300, what="the shop")
send("frames 20"); shot("panel-shop-animals")
ui(house + "List/Viewport/Slots/Animal_0/Buy"); send("frames 14"); shot("panel-shop-bought")
ui(house + "Tabs/Pets"); send("frames 20")
ui(house + "List/Viewport/Slots/Pet_2/Buy"); send("frames 40"); shot("panel-shop-pets")
ui("UIManager/House_UI/Frame/Close")
until(lambda s: not s["openPanels"], 300, what="the shop to close")
ui("Canvas/Hud/Buttons/Settings")
until(lambda s: panel(s, "SettingPanel"), 300, what="the settings")
ui(settings + "Music/Switch"); send("frames 30"); shot("panel-settings")
ui(settings + "Actions/DeleteData"); send("frames 30"); shot("panel-delete-warning")
PY
keep_shots "${1:-}"
