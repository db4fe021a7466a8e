#!/usr/bin/env bash
# Retakes the tutorial screenshots of docs/tutorial.md: steps 1, 2, 3 and 5 of a new player's first
# start. Runs the built game in a window under a private Xvfb, plays it through the driver's pipe
# with taps only (the egg of step 3 is found in a snapshot, as a player's eye would find it) and
# leaves the frames in the folder given (build/screenshots by default). Look at the pictures before
# committing them.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/screenshots-common.sh"
screenshots_begin tutorial-screenshots

in_window python3 - "$app/nightfold" "$work/data" "$work/shots" <<'PY'
import json, subprocess, sys
game, data, out = sys.argv[1:4]
p = subprocess.Popen([game, "--data-dir", data, "--seed", "1", "--script", "-"], stdin=subprocess.PIPE,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
def send(line):
    p.stdin.write(line + "\n"); p.stdin.flush()
def snap():
    send("snapshot"); return json.loads(p.stdout.readline())
def until_tip(limit=3000):
    for _ in range(limit):
        s = snap()
        tips = [w for panel in s["openPanels"] if panel["name"] == "Tutorial" for w in panel["widgets"]
                if w.get("text") and w["path"].endswith("/Tip/Text")]
        if tips:
            send("frames 10")  # the hand settles
            return s
        send("frames 6")
    sys.exit("tutorial-screenshots: step %s did not show" % s["tutorial"]["index"])
send("frames 30")
until_tip(); send("screenshot %s/tutorial-step1.png" % out)
send("tap-world -6.7 1"); send("frames 3")
until_tip(); send("screenshot %s/tutorial-step2.png" % out)
buy = "UIManager/House_UI/Frame/Content/List/Viewport/Slots/Animal_0/Buy"
send("tap-ui " + buy); send("frames 3"); send("tap-ui " + buy); send("frames 3")
send("tap-ui UIManager/House_UI/Frame/Close"); send("frames 30")
s = until_tip(); send("screenshot %s/tutorial-step3.png" % out)
egg = next(i for i in s["items"] if i["type"] == "NormalEgg")
send("tap-world %f %f" % (egg["x"], egg["y"] + 0.2)); send("frames 120")
until_tip(); send("tap-world -6.7 -3.0"); send("frames 3")
until_tip(); send("screenshot %s/tutorial-step5.png" % out)
send("quit"); p.stdin.close(); p.wait()
PY
keep_shots "${1:-}"
