#!/usr/bin/env bash
# Retakes the tutorial screenshots of docs/tutorial.md: every step of a new player's first day, from
# the pointer on the animal house to the first night's fox. Runs the built game in a window under a
# private Xvfb, plays it through the driver's pipe as a player who does what each step asks (the egg
# of step 3 and the fox of step 6 found in a snapshot, as a player's eye would find them), and leaves
# the frames in the folder given (build/screenshots by default). Look at the pictures before
# committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin tutorial-screenshots

play_piped <<'PY'
def showing(s):
    """a tutorial step with its tip"""
    return s.get("tutorial", {}).get("tutoring") and any(
        w.get("text") and w["path"].endswith("/Tip/Text") for q in s["openPanels"] if q["name"] == "Tutorial"
        for w in q["widgets"])
def step(n):
    s = until(showing, 4000)
    if s["tutorial"]["index"] != n:
        sys.exit("tutorial-screenshots: step %d showed instead of %d" % (s["tutorial"]["index"], n))
    send("frames 10")  # the hand settles
    return snap()
buy = "UIManager/House_UI/Frame/Content/List/Viewport/Slots/Animal_0/Buy"
send("frames 30")
step(1); shot("tutorial-step1")
tap(-6.7, 1); send("frames 3")
step(2); shot("tutorial-step2")
ui(buy); send("frames 3"); ui(buy); send("frames 8")
shot("tutorial-bought")  # the second hen hops into the house
ui("UIManager/House_UI/Frame/Close"); send("frames 30")
s = step(3); shot("tutorial-step3")  # over the merged hen
egg = next(i for i in s["items"] if i["type"] == "NormalEgg")
tap(egg["x"], egg["y"] + 0.2); send("frames 120")
step(4); shot("tutorial-step4")
tap(-6.7, -3.0); send("frames 3")
step(5); shot("tutorial-step5")
ui("UIManager/Market_UI/Frame/Content/Egg/Sell1"); send("frames 3")
ui("UIManager/Market_UI/Frame/Close"); send("frames 30")
until(lambda s: s.get("dayNight") == "night", 4000, 20)
s = step(6); shot("tutorial-step6")  # the fox and the hen it has not caught
PY
keep_shots "${1:-}"
