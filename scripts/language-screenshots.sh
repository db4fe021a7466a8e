#!/usr/bin/env bash
# Retakes the screenshots of docs/languages.md: the shop, the market and the tutorial's first tip
# in German and Russian (the two longest languages; the game follows LANG as a player's desktop
# would have it), and the shop and the settings at the large text size. Runs the built game in a
# window under a private Xvfb and leaves the frames in the folder given (build/screenshots by
# default). Look at the pictures before committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin language-screenshots

returning_player() {
    rm -rf "$work/data" && mkdir "$work/data"
    make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 6 + [1, 4]]
player.update(coin=1500, diamond=35, egg=40, wool=12, milk=3, dayCounting=3, houseLevel=3)
PY
}

for language in de ru; do
    export LANG=${language}_$(echo "$language" | tr a-z A-Z).UTF-8 LC_ALL= LANGUAGE=
    rm -rf "$work/data" && mkdir "$work/data"
    SUFFIX=$language play_piped <<'PY'
import os
until(lambda s: "dayNight" in s, 600, what="the farm")
until(lambda s: panel(s, "Tutorial"), 900, what="the tutorial")
send("frames 40"); shot("tutorial-" + os.environ["SUFFIX"])
PY
    returning_player
    SUFFIX=$language play_piped <<'PY'
import os
lang = os.environ["SUFFIX"]
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60")
tap(-6.7, 2)
until(lambda s: panel(s, "AnimalShopPanel"), 300, what="the shop")
send("frames 30"); shot("shop-" + lang)
ui("UIManager/House_UI/Frame/Close")
until(lambda s: not s["openPanels"], 300, what="the shop to close")
tap(-6.7, -3.0)
until(lambda s: panel(s, "MarketPanel"), 300, what="the market")
send("frames 30"); shot("market-" + lang)
PY
done

export LANG=C.UTF-8 LC_ALL= LANGUAGE=
returning_player
play_piped <<'PY'
settings = "UIManager/Setting_UI/Frame/Content/"
until(lambda s: "dayNight" in s, 600, what="the farm")
send("frames 60")
ui("Canvas/Hud/Buttons/Settings")
until(lambda s: panel(s, "SettingPanel"), 300, what="the settings")
ui(settings + "Reading/TextSize/Choice"); send("frames 30"); shot("settings-large")
ui("UIManager/Setting_UI/Frame/Close")
until(lambda s: not s["openPanels"], 300, what="the settings to close")
tap(-6.7, 2)
until(lambda s: panel(s, "AnimalShopPanel"), 300, what="the shop")
send("frames 30"); shot("shop-large")
PY
keep_shots "${1:-}"
