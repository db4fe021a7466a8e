#!/usr/bin/env python3
"""The kill test: a returning player plays headless through the automation driver, collects eggs
and loses focus again and again (each focus loss saves the progress by day and always the log-out
time); the game is killed with SIGKILL at a random moment just after a save begins. After every
kill the data folder must hold saves that load (the file, or its backup when the file is gone), no
progress the last completed saves held may be missing, and the next start must show exactly what
was on disk and leave no temporary behind. The same folder goes on from round to round.

Usage: scripts/kill-test.py BUILD_DIR ROUNDS [--seed N] [--parallel N]
Prints one line per failure and a summary; exits 1 when any round failed.
"""

import argparse
import datetime
import json
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

FILES = ["save.t", "savetime.t", "saveTutorial.t"]


class Failure(Exception):
    pass


def tool(build, *args):
    return subprocess.run([os.path.join(build, "app", "nightfold-save"), *args], capture_output=True, text=True)


def load(build, folder, name):
    """What the game would load for one save: the file when it reads, else its backup (the game
    puts it back). None when neither is there; Failure when something is there but nothing reads."""
    path = os.path.join(folder, name)
    for candidate in (path, path + ".bak"):
        if os.path.exists(candidate):
            run = tool(build, "dump", candidate)
            if run.returncode == 0:
                return json.loads(run.stdout)
    if os.path.exists(path) or os.path.exists(path + ".bak"):
        raise Failure(f"{name}: neither the file nor its backup reads")
    return None


def savetime(record):
    text = record and record.get("savetime")
    return datetime.datetime.strptime(text, "%m/%d/%Y %H:%M:%S") if text else None


class Game:
    """The game under the driver, fed from stdin and answering each snapshot at once."""

    def __init__(self, build, folder, seed):
        self.proc = subprocess.Popen(
            [os.path.join(build, "app", "nightfold"), "--headless", "--seed", str(seed), "--package",
             os.path.join(build, "app", "nightfold.pak"), "--data-dir", folder, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, bufsize=1)

    def send(self, *commands):
        self.proc.stdin.write("".join(c + "\n" for c in commands))
        self.proc.stdin.flush()

    def snapshot(self):
        self.send("snapshot")
        line = self.proc.stdout.readline()
        if not line:
            raise Failure(f"the game stopped (exit {self.proc.wait()})")
        return json.loads(line)

    def kill(self):
        self.proc.send_signal(signal.SIGKILL)
        self.proc.wait()


def close_panels(game, stats):
    """Does what a returning player does with the panels a start opens (the welcome-back reward, the
    rescue list): takes the reward or closes the panel, so that the farm plays on instead of
    standing paused behind it. The last snapshot."""
    for _ in range(10):
        s = game.snapshot()
        panels = s.get("openPanels", [])
        if not panels:
            return s
        buttons = [w["path"] for w in panels[-1].get("widgets", []) if w.get("button") and w.get("interactable", True)]
        choice = next((p for p in buttons if p.endswith("/Collect")), None) or \
            next((p for p in buttons if p.endswith("/Close")), None)
        if choice is None:
            raise Failure(f"panel {panels[-1].get('name')} has no button to take or close it: {buttons}")
        stats["panels closed"] += 1
        game.send(f"tap-ui {choice}", "frames 40")
    raise Failure("the panels would not close")


def play_to_day(game, stats):
    """Plays on until it is day (the progress file is saved by day only); the last snapshot."""
    for _ in range(40):
        s = close_panels(game, stats)
        if s["dayNight"] == "day":
            return s
        game.send("seconds 30")
    raise Failure("no day came")


def new_folder(build, root, index):
    """A returning player: day 4, seven hens, 500 coins, the tutorial done."""
    folder = os.path.join(root, f"farm{index}")
    os.makedirs(folder)
    first = subprocess.run([os.path.join(build, "app", "nightfold"), "--headless", "--package",
                            os.path.join(build, "app", "nightfold.pak"), "--data-dir", folder, "--script", "-"],
                           input="frames 2\nquit\n", capture_output=True, text=True)
    if first.returncode != 0:
        raise SystemExit("kill-test: the game does not start: " + first.stderr[-500:])
    player = load(build, folder, "save.t")
    player.update(dayCounting=4, coin=500)
    player["animalList"] = [{"<AnimalID>k__BackingField": 0}] * 7
    with open(os.path.join(root, f"player{index}.json"), "w") as f:
        json.dump(player, f)
    for kind, source in (("player", os.path.join(root, f"player{index}.json")), ("tutorial", "-")):
        name = "save.t" if kind == "player" else "saveTutorial.t"
        run = subprocess.run([os.path.join(build, "app", "nightfold-save"), "write", kind, source,
                              os.path.join(folder, name)], input='{"tutorialIndex": 8}', capture_output=True,
                             text=True)
        if run.returncode != 0:
            raise SystemExit("kill-test: cannot write the player: " + run.stderr)
    return folder


def one_round(build, folder, rng, stats):
    on_disk = load(build, folder, "save.t")
    time_on_disk = savetime(load(build, folder, "savetime.t"))
    game = Game(build, folder, rng.randrange(1 << 30))
    try:
        game.send("frames 30")
        first = game.snapshot()
        # What was on disk is what the game shows, and the start cleared what a kill left behind.
        if first["player"]["egg"] != on_disk["egg"] or first["player"]["coin"] != on_disk["coin"]:
            raise Failure(f"after the restart the game shows {first['player']['egg']} eggs and "
                          f"{first['player']['coin']} coins, the disk held {on_disk['egg']} and {on_disk['coin']}")
        stale = [n for n in os.listdir(folder) if ".tmp-" in n]
        if stale:
            raise Failure(f"temporaries left after a start: {stale}")

        for _ in range(40):  # the farm comes once the loading bar is full
            if game.snapshot()["scene"] == "Farm":
                break
            game.send("frames 30")
        else:
            raise Failure("the farm never loaded")

        # The progress file is saved by day only: a night is played through before the saves, and
        # one that falls during them too. The kill comes once enough saves of the progress were
        # checked, in the middle of another one by day.
        play_to_day(game, stats)
        confirmed_egg = on_disk["egg"]  # what the last completed save of the progress holds
        confirmed_time = time_on_disk
        wanted = rng.randrange(2, 7)
        checked = 0
        for _ in range(60):
            game.send("clock-advance 1", "seconds 4")
            for item in close_panels(game, stats)["items"]:
                if "Egg" in item["type"]:
                    game.send(f"tap-world {item['x']} {item['y']}")
            game.send("seconds 1")
            before = close_panels(game, stats)
            if before["dayNight"] != "day":
                play_to_day(game, stats)
                continue
            if checked >= wanted:
                # The save begins as the command arrives; the kill lands somewhere in or around it.
                game.send("focus-lost", "frames 1")
                time.sleep(rng.uniform(0, 0.004))
                game.kill()
                stats["live eggs"] = before["player"]["egg"]
                break
            game.send("focus-lost", "frames 1")
            after = game.snapshot()  # answered once the save is done
            confirmed_time = datetime.datetime.strptime(before["localTime"], "%Y-%m-%d %H:%M:%S")
            stats["completed log-out saves checked"] += 1
            if after["dayNight"] == "day":
                confirmed_egg = before["player"]["egg"]
                stats["completed saves checked"] += 1
                checked += 1
            game.send("resume")
        else:
            raise Failure(f"the round checked {checked} progress saves of the {wanted} it wanted")
    except Failure:
        game.kill()
        raise
    finally:
        if game.proc.poll() is None:
            game.kill()

    stats["temporaries after kills"] += sum(".tmp-" in n for n in os.listdir(folder))
    after_kill = load(build, folder, "save.t")
    if after_kill is None:
        raise Failure("the progress file is gone after a kill")
    if after_kill["egg"] < confirmed_egg:
        raise Failure(f"progress lost: {after_kill['egg']} eggs on disk, the last completed save held {confirmed_egg}")
    if after_kill["egg"] > stats["live eggs"]:
        raise Failure(f"{after_kill['egg']} eggs on disk, more than the game ever had ({stats['live eggs']})")
    kept_time = savetime(load(build, folder, "savetime.t"))
    if confirmed_time and (kept_time is None or kept_time < confirmed_time):
        raise Failure(f"log-out time lost: {kept_time} on disk, the last completed save held {confirmed_time}")
    if load(build, folder, "saveTutorial.t") is None:
        raise Failure("the tutorial file is gone after a kill")
    if after_kill["egg"] > on_disk["egg"]:
        stats["rounds with new progress kept"] += 1


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("rounds", type=int)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--parallel", type=int, default=2)
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    root = tempfile.mkdtemp(prefix="nightfold-kill-")
    failures, done = [], [0]
    keys = ["temporaries after kills", "rounds with new progress kept", "completed saves checked",
            "completed log-out saves checked", "fresh farms", "panels closed"]
    stats = dict.fromkeys(keys, 0)
    lock = threading.Lock()
    started = time.time()

    def farm(index, rounds):
        rng = random.Random(args.seed * 1000 + index)
        folder = new_folder(build, root, index)
        local = dict.fromkeys(keys + ["live eggs"], 0)
        for r in range(rounds):
            try:
                if len(load(build, folder, "save.t")["animalList"]) < 3:
                    # The beasts took the hens: no more eggs to save, so a fresh farm goes on.
                    local["fresh farms"] += 1
                    shutil.rmtree(folder)
                    folder = new_folder(build, root, index)
                one_round(build, folder, rng, local)
            except Failure as e:
                with lock:
                    failures.append(f"farm {index} round {r}: {e}")
                    print(f"kill-test: farm {index} round {r}: {e}", flush=True)
                # Keep what failed, and go on with a fresh farm.
                shutil.move(folder, folder + f".failed-{r}")
                folder = new_folder(build, root, index)
            with lock:
                done[0] += 1
                if done[0] % 100 == 0:
                    print(f"kill-test: {done[0]} rounds, {len(failures)} failed, {time.time() - started:.0f} s",
                          flush=True)
        with lock:
            for key in stats:
                stats[key] += local[key]

    share = [args.rounds // args.parallel + (i < args.rounds % args.parallel) for i in range(args.parallel)]
    threads = [threading.Thread(target=farm, args=(i, n)) for i, n in enumerate(share)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"kill-test: {done[0]} rounds in {time.time() - started:.0f} s: {len(failures)} failed; "
          f"{stats['completed saves checked']} completed progress saves and "
          f"{stats['completed log-out saves checked']} completed log-out time saves checked; "
          f"{stats['fresh farms']} fresh farms after the beasts took the hens; "
          f"{stats['rounds with new progress kept']} kills kept progress made in their round; "
          f"{stats['panels closed']} panels taken or closed as a player would; "
          f"{stats['temporaries after kills']} temporaries found right after kills (all cleared at the next start)")
    if failures:
        print(f"kill-test: failed farms kept in {root}")
        sys.exit(1)
    shutil.rmtree(root)


if __name__ == "__main__":
    main()
