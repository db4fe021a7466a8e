#!/usr/bin/env bash
# Retakes the screenshots of docs/paying-panels.md: the rescue list of a farm that lost three
# animals, the welcome-back reward after two hours away, the market, the market-ad panel, the test
# video card, the diamond shop and the barrel. Runs the built game in a window under a private
# Xvfb (a few minutes: a window's frames run in real time), presses the
# panels through tap-ui as a player would, and leaves the frames in the folder given
# (build/screenshots by default). Look at the pictures before committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin paying-panels-screenshots

# A returning farm: day 4, house level 3, stock to sell, three animals carried off in the last
# night (so the rescue list opens at the start), and a log-out time two hours ago (the windowed
# game reads the real clock). The barrel comes 55 s of daytime in: the script taps its place every
# few frames until its panel opens, since a window's frames run in real time.
make_player <<'PY'
player["animalList"] = [{"<AnimalID>k__BackingField": i} for i in [0] * 4 + [4, 4, 8]]
player["animalCatchedList"] = [{"<AnimalCatchedID>k__BackingField": i} for i in [0, 4, 8]]
player.update(coin=1250, diamond=35, egg=34, wool=12, milk=6, dayCounting=4, houseLevel=3)
PY
logged_out_at '2 hours ago'

market=UIManager/Market_UI/Frame/Content
rescue=UIManager/SaveAnimal_UI/Frame/Content
shoot <<EOF
seconds 3
screenshot $work/shots/rescue.png
tap-ui $rescue/List/Viewport/Slots/Rescue_0/Rescue
frames 10
tap-ui UIManager/SaveAnimal_UI/Frame/Close
seconds 6
screenshot $work/shots/welcome-back.png
tap-ui UIManager/WB_Reward/Frame/Content/Collect
seconds 1
tap-world -6.7 -3.0
seconds 1
screenshot $work/shots/market.png
tap-ui $market/NewRates
seconds 1
screenshot $work/shots/market-ad.png
tap-ui UIManager/Market_ad/Frame/Content/Watch
frames 3
screenshot $work/shots/video-card.png
tap-ui AdTestCard/Skip
seconds 1
tap-ui UIManager/Market_UI/Frame/Close
seconds 1
tap-ui Canvas/Hud/Buttons/Shop
seconds 1
screenshot $work/shots/diamond-shop.png
tap-ui UIManager/Shop_UI/Frame/Close
$(for _ in $(seq 1 150); do printf 'frames 6\ntap-world -4 -3.6\n'; done)
seconds 1
screenshot $work/shots/barrel.png
quit
EOF
keep_shots "${1:-}"
