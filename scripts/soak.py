#!/usr/bin/env python3
"""The soak bot: seeded random play through the automation driver for a number of in-game days.
Each step is one of: a tap on a creature or an item of the snapshot, on the house, the stall or the
barrel, on a shown button or toggle of an open panel (never a clipped one) or of the HUD, a focus
loss, pause or resume, a clock jump, a video result, a wait, or a restart from the saves (quit,
then start again on the same data folder). After every step:

- no counter of the live player record is negative;
- the player record on disk loads (`nightfold-save check save.t`, rerun whenever the file changed);
- the game has not stopped, and printed no sanitizer report;
- after a restart, the game shows what was on disk before it (coins, diamonds, eggs, wool, milk,
  the day and the animals).

The run plays two farms: a new one (the first start) for most of the days, then a late-game one
for the last quarter (`--late-days`): house level 10, thousands of diamonds, stocks and prices in
the hundreds of millions, every pet, animals of every tier and caught animals waiting to be bought
back, so that the late panels and the largest numbers a long game reaches are played too.

On a violation it prints the seed, the step and the last commands, keeps the data folder, and exits 1.

Usage: scripts/soak.py BUILD_DIR [--days N] [--late-days N] [--seed N] [--max-minutes M]
"""

import argparse
import collections
import hashlib
import json
import os
import queue
import random
import shutil
import subprocess
import sys
import tempfile
import threading
import time

HOUSE = (-6.7, 2.1)  # inside the house's collider
STALL = (-6.7, -3.0)  # inside the market stall's
HUD_BUTTONS = ["Canvas/Hud/Buttons/Shop", "Canvas/Hud/Buttons/QuestLog", "Canvas/Hud/Buttons/Achievement",
               "Canvas/Hud/Buttons/Settings"]
COMPARED = ["coin", "diamond", "egg", "wool", "milk", "dayCounting"]
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "SUMMARY: UndefinedBehavior")
ANSWER_TIMEOUT = 120  # seconds a snapshot may take, sanitizer build included


class Violation(Exception):
    pass


def animals(record):
    return sorted(a.get("<AnimalID>k__BackingField") for a in record.get("animalList", []))


def negatives(value, path="player"):
    """Every number below zero in the record, by its path."""
    if isinstance(value, bool):
        return []
    if isinstance(value, (int, float)):
        return [f"{path} = {value}"] if value < 0 else []
    if isinstance(value, dict):
        return [n for k, v in value.items() for n in negatives(v, f"{path}.{k}")]
    if isinstance(value, list):
        return [n for i, v in enumerate(value) for n in negatives(v, f"{path}[{i}]")]
    return []


class Game:
    """The game under the driver, fed on stdin; each `snapshot` is answered by one line."""

    def __init__(self, build, folder, seed, log_path):
        self.log_path = log_path
        self.err = open(log_path, "a")
        self.proc = subprocess.Popen(
            [os.path.join(build, "app", "nightfold"), "--headless", "--seed", str(seed), "--package",
             os.path.join(build, "app", "nightfold.pak"), "--data-dir", folder, "--script", "-"],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=self.err, text=True, bufsize=1)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line)
        self.lines.put(None)

    def send(self, *commands):
        try:
            self.proc.stdin.write("".join(c + "\n" for c in commands))
            self.proc.stdin.flush()
        except BrokenPipeError:
            raise Violation(f"the game stopped (exit {self.proc.wait()})")

    def snapshot(self):
        self.send("snapshot")
        try:
            line = self.lines.get(timeout=ANSWER_TIMEOUT)
        except queue.Empty:
            self.proc.kill()
            raise Violation(f"no answer to a snapshot within {ANSWER_TIMEOUT} s (the game hangs)")
        if line is None:
            raise Violation(f"the game stopped (exit {self.proc.wait()})")
        return json.loads(line)

    def quit(self):
        try:
            self.send("quit")
            self.proc.stdin.close()
        except (Violation, BrokenPipeError):
            pass
        try:
            code = self.proc.wait(timeout=ANSWER_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise Violation("the game did not end after quit")
        self.err.close()
        if code != 0:
            raise Violation(f"the game ended with exit {code} after quit")

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.err.close()


def late_game_farm(build, folder):
    """Writes a late-game player into `folder`: what a long game reaches, numbers near the top."""
    app = os.path.join(build, "app")
    first = subprocess.run([os.path.join(app, "nightfold"), "--headless", "--package", os.path.join(app, "nightfold.pak"),
                            "--data-dir", folder, "--script", "-"], input="frames 2\nquit\n", capture_output=True,
                           text=True, timeout=ANSWER_TIMEOUT)
    if first.returncode != 0:
        raise SystemExit("soak: the game does not start: " + first.stderr[-500:])
    dump = subprocess.run([os.path.join(app, "nightfold-save"), "dump", os.path.join(folder, "save.t")],
                          capture_output=True, text=True, timeout=ANSWER_TIMEOUT)
    player = json.loads(dump.stdout)
    player.update(houseLevel=10, dayCounting=40, coin=1_900_000_000, diamond=9_000, egg=300_000_000,
                  wool=80_000_000, milk=40_000_000)
    # Four of every tier (five would merge at once), and a few caught ones for the rescue list.
    player["animalList"] = [{"<AnimalID>k__BackingField": a} for a in range(11) for _ in range(4)]
    player["animalCatchedList"] = [{"<AnimalCatchedID>k__BackingField": a} for a in (3, 8, 10)]
    player["petList"] = [
        {"<PetID>k__BackingField": 0, "isActiveLevelUp": True, "level": 40, "price": 900_000_000, "damageAttack": 3_000},
        {"<PetID>k__BackingField": 1, "isActiveLevelUp": False, "level": 1, "price": 30, "damageAttack": 0},
        {"<PetID>k__BackingField": 2, "isActiveLevelUp": False, "level": 1, "price": 20, "damageAttack": 0}]
    for entry in player["animalPriceData"]:
        entry["currentPrice"] = max(entry["currentPrice"], 150_000_000)
    for name, kind, record in (("save.t", "player", player), ("saveTutorial.t", "tutorial", {"tutorialIndex": 8})):
        run = subprocess.run([os.path.join(app, "nightfold-save"), "write", kind, "-", os.path.join(folder, name)],
                             input=json.dumps(record), capture_output=True, text=True, timeout=ANSWER_TIMEOUT)
        if run.returncode != 0:
            raise SystemExit(f"soak: cannot write the late-game {kind}: {run.stderr}")


class Soak:
    def __init__(self, build, seed, folder):
        self.build = build
        self.seed = seed
        self.rng = random.Random(seed)
        self.folder = folder
        self.log_path = folder + "-stderr.txt"
        self.history = collections.deque(maxlen=40)
        self.checked = {}  # digest of a save.t -> None when it loads, else the tool's complaint
        self.log_offset = 0
        self.stats = collections.Counter()
        self.game = None
        self.day = None
        self.panels_seen = set()
        self.most = collections.Counter()  # the highest coins, house level and herd the run reached

    # --- the checks ---------------------------------------------------------------------------

    def tool(self, *args):
        return subprocess.run([os.path.join(self.build, "app", "nightfold-save"), *args], capture_output=True,
                              text=True)

    def disk_record(self):
        """The player record on disk as the game would load it (the file, else its backup), or None."""
        path = os.path.join(self.folder, "save.t")
        for candidate in (path, path + ".bak"):
            if os.path.exists(candidate):
                run = self.tool("dump", candidate)
                if run.returncode == 0:
                    return json.loads(run.stdout)
        return None

    def check_disk(self):
        path = os.path.join(self.folder, "save.t")
        if not os.path.exists(path):
            if self.data_deleted:
                return  # the data reset removed it; the new player's first save brings it back
            raise Violation("save.t is missing")
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        if digest not in self.checked:
            run = self.tool("check", path)
            self.checked[digest] = None if run.returncode == 0 else (run.stdout + run.stderr).strip()
            self.stats["save files checked"] += 1
        if self.checked[digest] is not None:
            kept = path + f".unreadable-{self.stats['steps']}"
            shutil.copy(path, kept)
            raise Violation(f"save.t does not load: {self.checked[digest]} (kept as {kept})")
        self.data_deleted = False

    def check_log(self):
        with open(self.log_path) as f:
            f.seek(self.log_offset)
            text = f.read()
            self.log_offset = f.tell()
        for line in text.splitlines():
            if any(mark in line for mark in SANITIZER_MARKS):
                raise Violation(f"sanitizer report: {line.strip()} (the whole log: {self.log_path})")

    def check(self, s):
        player = s.get("player")
        if player is None:
            raise Violation("the snapshot has no player record")
        bad = negatives(player)
        if bad:
            raise Violation("negative counters: " + ", ".join(bad[:8]))
        self.panels_seen.update(p.get("name", "?") for p in s.get("openPanels", []))
        for key, value in (("coin", player.get("coin", 0)), ("houseLevel", player.get("houseLevel", 0)),
                           ("animals", len(player.get("animalList", [])))):
            self.most[key] = max(self.most[key], value)
        day = player.get("dayCounting", 0)
        if self.day is not None and day > self.day:
            self.stats["days"] += day - self.day
        self.day = day
        self.check_disk()
        self.check_log()

    # --- the game's life ------------------------------------------------------------------------

    def command(self, *commands):
        for c in commands:
            self.history.append(f"step {self.stats['steps']}: {c}")
        self.game.send(*commands)

    def start(self):
        on_disk = self.disk_record()
        self.game = Game(self.build, self.folder, self.rng.randrange(1 << 30), self.log_path)
        self.history.append(f"step {self.stats['steps']}: (start on the data folder)")
        self.command("frames 30")
        s = self.game.snapshot()
        if on_disk is not None:
            shown = s.get("player") or {}
            differ = [f"{k}: disk {on_disk.get(k)}, game {shown.get(k)}" for k in COMPARED
                      if on_disk.get(k) != shown.get(k)]
            if animals(on_disk) != animals(shown):
                differ.append(f"animals: disk {animals(on_disk)}, game {animals(shown)}")
            if differ:
                raise Violation("after the restart the game does not show what was on disk: " + "; ".join(differ))
            self.stats["restarts compared"] += 1
        return s

    def restart(self):
        self.command("quit")
        self.game.quit()
        self.check_log()
        self.stats["restarts"] += 1
        return self.start()

    # --- one random step ------------------------------------------------------------------------

    def widgets(self, s):
        out = []
        for panel in s.get("openPanels", []):
            for w in panel.get("widgets", []):
                if (w.get("button") or w.get("toggle")) and not w.get("clipped"):
                    out.append(w["path"])
        return out

    def step(self, s):
        rng = self.rng
        paused = self.paused
        choices = [("wait", 30), ("panel", 25 if self.widgets(s) else 0), ("creature", 12 if s.get("creatures") else 0),
                   ("item", 14 if s.get("items") else 0), ("house", 3), ("stall", 3), ("hud", 6), ("focus", 3),
                   ("pause", 1 if not paused else 0), ("resume", 10 if paused else 0), ("clock", 3), ("ad", 4),
                   ("restart", 1)]
        kind = rng.choices([c for c, _ in choices], [w for _, w in choices])[0]
        self.stats[kind] += 1
        if kind == "wait":
            self.command(f"seconds {rng.choice([1, 2, 3, 5, 8, 13])}")
        elif kind == "panel":
            path = rng.choice(self.widgets(s))
            if path.endswith("Reset_Warning/Frame/Content/Delete"):
                if rng.random() > 0.15:  # a player resets rarely; most of the soak should be a long game
                    path = path[: -len("Delete")] + "Keep"
                else:
                    self.data_deleted = True
                    self.stats["data resets"] += 1
            self.command(f"tap-ui {path}")
        elif kind == "creature":
            c = rng.choice(s["creatures"])
            self.command(f"tap-world {c['x']:.3f} {c['y'] + 0.3:.3f}")
        elif kind == "item":
            i = rng.choice(s["items"])
            lift = 0.4 if i.get("type") == "Barrel" else 0.0
            self.command(f"tap-world {i['x']:.3f} {i['y'] + lift:.3f}")
        elif kind == "house":
            self.command(f"tap-world {HOUSE[0]} {HOUSE[1]}")
        elif kind == "stall":
            self.command(f"tap-world {STALL[0]} {STALL[1]}")
        elif kind == "hud":
            self.command(f"tap-ui {rng.choice(HUD_BUTTONS)}")
        elif kind == "focus":
            self.command("focus-lost", "frames 1")
        elif kind == "pause":
            self.paused = True
            self.command("pause")
        elif kind == "resume":
            self.paused = False
            self.command("resume")
        elif kind == "clock":
            self.command(f"clock-advance {rng.choice([1, 5, 30, 90, 240, 720, 1440, 4320])}")
        elif kind == "ad":
            self.command(f"ad-result {rng.choice(['finished', 'finished', 'skipped', 'failed'])}")
        elif kind == "restart":
            self.paused = False
            return self.restart()
        self.command(f"frames {rng.randrange(1, 30)}")
        return self.game.snapshot()

    def run(self, days, max_seconds):
        started = time.time()
        self.paused = False
        self.data_deleted = False
        s = self.start()
        self.check(s)
        last_report = started
        while self.stats["days"] < days and time.time() - started < max_seconds:
            self.stats["steps"] += 1
            s = self.step(s)
            self.check(s)
            if time.time() - last_report > 30:
                last_report = time.time()
                print(f"soak: {self.stats['days']} days, {self.stats['steps']} steps, "
                      f"{self.stats['restarts']} restarts, {time.time() - started:.0f} s", flush=True)
        self.command("focus-lost", "frames 1")
        self.game.snapshot()
        self.check_disk()
        self.game.quit()
        self.check_log()
        return time.time() - started


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--days", type=int, default=100, help="in-game days to play in all (default 100)")
    parser.add_argument("--late-days", type=int, default=None,
                        help="of those, the days played on the late-game farm (default a quarter, at least 1)")
    parser.add_argument("--seed", type=int, default=None, help="the seed (default: drawn and printed)")
    parser.add_argument("--max-minutes", type=float, default=None, help="stop after this long, days or not")
    args = parser.parse_args()
    seed = args.seed if args.seed is not None else random.SystemRandom().randrange(1 << 31)
    late = args.late_days if args.late_days is not None else max(1, args.days // 4)
    late = min(late, args.days)
    build = os.path.abspath(args.build)
    root = tempfile.mkdtemp(prefix="nightfold-soak-")
    print(f"soak: seed {seed}, {args.days} days ({late} of them on the late-game farm), build {build}", flush=True)
    started = time.time()
    budget = args.max_minutes * 60 if args.max_minutes else float("inf")
    for farm, days in (("new", args.days - late), ("late-game", late)):
        if days <= 0:
            continue
        folder = os.path.join(root, farm)
        os.makedirs(folder)
        if farm == "late-game":
            late_game_farm(build, folder)
        soak = Soak(build, seed if farm == "new" else seed + 1, folder)
        try:
            seconds = soak.run(days, max(0.0, budget - (time.time() - started)))
        except Violation as e:
            if soak.game:
                soak.game.kill()
            print(f"soak: VIOLATION on the {farm} farm at step {soak.stats['steps']} (seed {seed}): {e}")
            print("soak: the last commands:")
            for line in soak.history:
                print("    " + line)
            print(f"soak: the data folder and the game's log are kept in {root}")
            print(f"soak: replay with: scripts/soak.py {args.build} --seed {seed} --days {args.days} --late-days {late}")
            sys.exit(1)
        st = soak.stats
        print(f"soak: {farm} farm, seed {soak.seed}: {st['days']} in-game days, {st['steps']} steps, "
              f"{st['restarts']} restarts ({st['restarts compared']} starts compared with the disk), "
              f"{st['data resets']} data resets, {st['save files checked']} distinct save files checked, "
              f"{seconds:.0f} s; no violation")
        print("soak: steps by kind: " + ", ".join(f"{k} {st[k]}" for k in
                                                   ["wait", "panel", "creature", "item", "house", "stall", "hud",
                                                    "focus", "pause", "resume", "clock", "ad", "restart"]))
        print("soak: panels seen: " + ", ".join(sorted(soak.panels_seen)))
        print("soak: the most coins, house level and animals reached: " +
              ", ".join(f"{k} {v}" for k, v in soak.most.items()))
        if st["days"] < days:
            print(f"soak: stopped by the time limit before {days} days on the {farm} farm")
    shutil.rmtree(root)


if __name__ == "__main__":
    main()
