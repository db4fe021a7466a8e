# Shared by the *-screenshots.sh scripts, which source it: they make a player, play a command list
# in a window under a private Xvfb, and keep the frames. A window's frames run in real time.
#
#   screenshots_begin NAME          checks the built game and save tool and xvfb-run, sets $top and
#                                   $app, and makes $work (removed at exit) with data/ and shots/
#   make_player <<'PY' ... PY       a first start's new player, edited by the Python lines given (they
#                                   change the dict `player`, as nightfold-save dump shows it),
#                                   written back with the tutorial done
#   logged_out_at WHEN              the log-out time WHEN (as `date -d` reads it, e.g. '2 hours ago')
#   shoot <<EOF ... EOF             plays the commands given in a window (seed 1) on $work/data; a
#                                   frame is taken by `screenshot $work/shots/NAME.png`. The window
#                                   is WINDOW (WxH, e.g. WINDOW=667x375, a small phone held
#                                   sideways) when set, else the game's default
#   in_window COMMAND...            runs COMMAND in the same kind of window, for a script that
#                                   plays the game itself
#   play_piped <<'PY' ... PY        plays the Python lines given against the game in a window
#                                   (seed 1) on $work/data, through the driver's pipe: send(LINE),
#                                   snap() (the answered snapshot), until(TEST, LIMIT, FRAMES, WHAT)
#                                   (FRAMES at a time until TEST(snapshot) holds, at most LIMIT times,
#                                   else the script fails naming WHAT), shot(NAME) (a frame into
#                                   $work/shots/NAME.png), tap(X, Y), ui(PATH), panel(SNAPSHOT, NAME);
#                                   in a window of WINDOW's size when set, as shoot
#                                   A window runs in real time, so a frame worth keeping is
#                                   waited for by what the snapshot shows, never by the clock
#   keep_shots [OUT]                copies the frames to OUT (build/screenshots by default)
# shellcheck shell=bash

screenshots_begin() {
    name=$1
    top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
    app="$top/build/${PRESET:-default}/app"
    local tool
    for tool in nightfold nightfold-save; do
        [[ -x "$app/$tool" ]] || { echo "$name: $app/$tool is not built; run 'make build'" >&2; exit 1; }
    done
    command -v xvfb-run >/dev/null || { echo "$name: needs xvfb-run (apt-get install xvfb)" >&2; exit 1; }
    command -v python3 >/dev/null || { echo "$name: needs python3" >&2; exit 1; }
    work=$(mktemp -d)
    trap 'rm -rf "$work"' EXIT
    mkdir "$work/data" "$work/shots"
}

make_player() {
    local patch
    patch=$(cat)
    printf 'frames 2\nquit\n' >"$work/first.txt"
    "$app/nightfold" --headless --data-dir "$work/data" --script "$work/first.txt" >/dev/null 2>&1
    "$app/nightfold-save" dump "$work/data/save.t" >"$work/new.json"
    python3 - "$work/new.json" "$work/player.json" "$patch" <<'PY'
import json, sys
player = json.load(open(sys.argv[1]))
exec(sys.argv[3])
json.dump(player, open(sys.argv[2], "w"))
PY
    "$app/nightfold-save" write player "$work/player.json" "$work/data/save.t"
    echo '{"tutorialIndex": 8}' | "$app/nightfold-save" write tutorial - "$work/data/saveTutorial.t"
}

logged_out_at() {
    echo "{\"savetime\": \"$(date -d "$1" '+%m/%d/%Y %H:%M:%S')\"}" |
        "$app/nightfold-save" write time - "$work/data/savetime.t"
}

in_window() {
    xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
}

shoot() {
    cat >"$work/script.txt"
    in_window "$app/nightfold" --data-dir "$work/data" --seed 1 ${WINDOW:+--window "$WINDOW"} \
        --script "$work/script.txt" >/dev/null 2>"$work/log.txt"
}

play_piped() {
    cat >"$work/play.py"
    in_window python3 - "$app/nightfold" "$work/data" "$work/shots" "$work/play.py" "${WINDOW:-}" <<'PY'
import json, subprocess, sys
game, data, out, play, window = sys.argv[1:6]
size = ["--window", window] if window else []
p = subprocess.Popen([game, "--data-dir", data, "--seed", "1", *size, "--script", "-"], stdin=subprocess.PIPE,
                     stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
def send(line):
    p.stdin.write(line + "\n"); p.stdin.flush()
def snap():
    send("snapshot"); return json.loads(p.stdout.readline())
def until(test, limit=3000, frames=6, what="a moment"):
    for _ in range(limit):
        s = snap()
        if test(s):
            return s
        send("frames %d" % frames)
    sys.exit("play_piped: waited in vain for %s (open: %s)" % (what, [q["name"] for q in s.get("openPanels", [])]))
def shot(name):
    send("screenshot %s/%s.png" % (out, name)); snap()
def tap(x, y):
    send("tap-world %f %f" % (x, y))
def ui(path):
    send("tap-ui " + path)
def panel(s, name):
    return any(q["name"] == name for q in s["openPanels"])
exec(compile(open(play).read(), play, "exec"))
send("quit"); p.stdin.close(); p.wait()
PY
}

keep_shots() {
    local out=${1:-$top/build/screenshots}
    mkdir -p "$out"
    cp "$work/shots/"*.png "$out/"
    echo "$name: $(find "$work/shots" -name "*.png" | wc -l) frames in $out"
}
