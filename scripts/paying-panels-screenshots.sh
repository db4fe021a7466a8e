#!/usr/bin/env bash
# Retakes the screenshots of docs/paying-panels.md: the rescue list of a farm that lost three
# animals, with only the hen within the player's coins and the free rescue for the rest, and the
# same list emptied; the welcome-back reward after two hours away; the market short of wool; the
# market-ad panel and the test video card; the diamond shop with coins flying from an offer; and
# the barrel. Runs the built game in a window under a private Xvfb, presses the panels through
# tap-ui as a player would, waits for each moment by what the snapshot shows (a window runs in real
# time), and leaves the frames in the folder given (build/screenshots by default). Look at the
# pictures before committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin paying-panels-screenshots

# A returning farm: day 4, house level 3, 36 coins and 25 diamonds, eggs and milk but no wool, three
# animals carried off in the last night (so the rescue list opens at the start), and a log-out time
# two hours ago (the windowed game reads the real clock).
make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 4 + [4, 4, 8]]
player["animalCatchedList"] = [{"<AnimalCatchedID>k__BackingField": i} for i in [0, 4, 8]]
player.update(coin=36, diamond=25, egg=34, wool=0, milk=6, dayCounting=4, houseLevel=3)
PY
logged_out_at '2 hours ago'

play_piped <<'PY'
rescue = "UIManager/SaveAnimal_UI/Frame/Content/"
market = "UIManager/Market_UI/Frame/Content/"
until(lambda s: panel(s, "AnimalCatchedPanel"), 600, what="the rescue list")
send("frames 20"); shot("panel-rescue")
ui(rescue + "List/Viewport/Slots/Rescue_0/Rescue"); send("frames 5")
for _ in range(2):  # the free rescue for the two the coins do not reach
    ui(rescue + "Watch")
    until(lambda s: "adVideo" in s, 300, what="the free rescue's video")
    send("ad-result finished")
    until(lambda s: "adVideo" not in s, 600, what="the free rescue's video to end")
    send("frames 30")
send("frames 20"); shot("panel-rescue-empty")
ui("UIManager/SaveAnimal_UI/Frame/Close")
until(lambda s: panel(s, "WelcomeBackPanel"), 900, what="the welcome-back reward")
send("frames 20"); shot("panel-welcome-back")
ui("UIManager/WB_Reward/Frame/Content/Collect")
until(lambda s: not s["openPanels"], 600, what="the welcome-back panel to close")
tap(-6.7, -3.0)
until(lambda s: panel(s, "MarketPanel"), 300, what="the market")
send("frames 20"); shot("panel-market")
ui(market + "Egg/Sell5"); send("frames 16"); shot("panel-market-sold")
ui(market + "NewRates")
until(lambda s: any(w["path"].endswith("/Watch") for q in s["openPanels"] if q["name"] == "MarketAdPanel"
                    for w in q["widgets"]), 600, what="the market ad's watch button")
send("frames 20"); shot("panel-market-ad")
ui("UIManager/Market_ad/Frame/Content/Watch")
until(lambda s: "adVideo" in s, 300, what="the video card")
send("frames 20"); shot("panel-video-card")
ui("AdTestCard/Skip")
until(lambda s: "adVideo" not in s, 300, what="the video card to go")
ui("UIManager/Market_UI/Frame/Close")
until(lambda s: not s["openPanels"], 600, what="the market to close")
ui("Canvas/Hud/Buttons/Shop")
until(lambda s: panel(s, "ShopPanel"), 300, what="the diamond shop")
send("frames 20"); shot("panel-diamond-shop")
ui("UIManager/Shop_UI/Frame/Content/Offer300/Buy"); send("frames 18"); shot("panel-diamond-shop-buy")
ui("UIManager/Shop_UI/Frame/Close")
until(lambda s: not s["openPanels"], 600, what="the diamond shop to close")
until(lambda s: s.get("barrelOut"), 6000, 10, what="the barrel")
tap(-4.1, -3.6)
until(lambda s: panel(s, "BarrelUI"), 600, what="the barrel panel")
send("frames 20"); shot("panel-barrel")
PY
keep_shots "${1:-}"
