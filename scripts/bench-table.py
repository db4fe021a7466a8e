#!/usr/bin/env python3
"""Re-measures the game's performance table in one run and prints it.

Usage: scripts/bench-table.py [BUILD_DIR] [--repeats N] [--only NAME,...]

Each figure is the median of N runs (3 by default): the machine is shared, so one run says little.
The rows:
  frame     (CPU time of the main thread) the real farm's frame by day at 10 / 100 / 1 000 / 2 000 / 5 000 /
            10 000 hens, by night with six foxes at 1 000 and 5 000 (bench_farm RealFarmFrame: a fixed
            number of frames from a fixed farm age, with the items and colliders on the farm at the
            end; a case whose set-up takes longer than the time limit is reported as such)
  startup   (wall time) a headless start, from exec to the first frame of the farm: a new player's
            empty data folder, the frame found by a first run (beside it: a bare exec of the game)
  speed     headless game seconds per CPU second of the game: a new farm (the first start's three hens, the
            tutorial done) playing 600 s, and a farm of about 1 000 creatures playing 60 s (start-up subtracted, measured by a run of one frame)
  memory    the windowed game's peak resident memory on a private Xvfb, new farm and ~1 000
            creatures, ten seconds on the farm
  render    bench_render: 500 creatures presented, against a bare clear-and-swap of the same run; the
            pixels filled per window pixel (counted) and the CPU time of all threads beside it
  save      our save encode and decode loops against Mono's BinaryFormatter (bench/save_vs_mono.sh)
"""

import argparse
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

TOP = Path(__file__).resolve().parent.parent
FRAME_TIMEOUT = 300  # seconds a frame case may take in all, set-up included


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def run_bench(binary, pattern, repeats, timeout, extra=(), clock="cpu_time"):
    """Median time per benchmark name matching `pattern` ({"timeout": None} when the run timed out).
    CPU time by default: on a loaded machine the wall time mostly measures the wait for a core."""
    cmd = [str(binary), f"--benchmark_filter={pattern}", "--benchmark_format=json",
           f"--benchmark_repetitions={repeats}", "--benchmark_report_aggregates_only=true", *extra]
    try:
        out = subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, check=False).stdout
    except subprocess.TimeoutExpired:
        return {"timeout": None}
    figures = {}
    try:
        report = json.loads(out)
    except json.JSONDecodeError:
        return None
    for b in report.get("benchmarks", []):
        if b.get("aggregate_name") == "median" or (repeats == 1 and b.get("run_type") == "iteration"):
            name = re.sub(r"/(min_time|iterations|real_time)[^/]*", "", b["run_name"])
            figures[name] = (b[clock], b["time_unit"])
            figures[name + " wall"] = (b["real_time"], b["time_unit"])
            for counter in ("items", "colliders"):
                if counter in b:
                    figures[name + " " + counter] = b[counter]
    return figures


def render_counters(binary, pattern, repeats, timeout):
    """The median of each counter bench_render reports for the case matching `pattern` ({} when it
    did not run): the pixels filled per window pixel, the CPU time of all threads per frame."""
    cmd = [str(binary), f"--benchmark_filter={pattern}", "--benchmark_format=json",
           f"--benchmark_repetitions={repeats}"]
    try:
        report = json.loads(subprocess.run(cmd, capture_output=True, text=True, timeout=timeout, check=False).stdout)
    except (subprocess.TimeoutExpired, json.JSONDecodeError):
        return {}
    runs = [b for b in report.get("benchmarks", []) if b.get("run_type") == "iteration"]
    return {key: median([b.get(key) for b in runs]) for key in ("filled_per_px", "cpu_ms_all_threads")
            if any(key in b for b in runs)}


def to_us(figure):
    value, unit = figure
    return value * {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[unit]


class Game:
    def __init__(self, build):
        self.exe = build / "app" / "nightfold"
        self.tool = build / "app" / "nightfold-save"
        self.package = build / "app" / "nightfold.pak"
        for f in (self.exe, self.tool, self.package):
            if not f.exists():
                sys.exit(f"bench-table: {f} is missing; build first")

    def run(self, data, script, headless=True, env=None):
        """Plays `script` on the data folder; returns (wall seconds, peak resident MB)."""
        script_file = Path(data) / "script.txt"
        script_file.write_text("\n".join(script) + "\n")
        cmd = [str(self.exe), "--seed", "1", "--package", str(self.package), "--data-dir", str(data),
               "--script", str(script_file)]
        if headless:
            cmd.insert(1, "--headless")
        start = time.perf_counter()
        with tempfile.TemporaryFile() as errors:
            proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=errors, env=env)
            _, status, usage = os.wait4(proc.pid, 0)
            wall = time.perf_counter() - start
            proc.returncode = os.waitstatus_to_exitcode(status)
            if proc.returncode != 0:
                errors.seek(0)
                last = errors.read().decode(errors="replace").strip().splitlines()[-1:] or [""]
                raise RuntimeError(f"the game exited {proc.returncode}: {last[0]}")
        self.last_cpu = usage.ru_utime + usage.ru_stime
        return wall, usage.ru_maxrss / 1024.0

    def first_farm_frame(self, data_factory):
        """The number of frames a headless start takes to show the farm: a run that steps one frame at a
        time and asks for a snapshot after each until its scene is the farm."""
        data = data_factory()
        cmd = [str(self.exe), "--headless", "--seed", "1", "--package", str(self.package), "--data-dir",
               str(data), "--script", "-"]
        proc = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL, text=True)
        try:
            for frames in range(1, 2001):
                proc.stdin.write("frames 1\nsnapshot\n")
                proc.stdin.flush()
                line = proc.stdout.readline()
                if not line:
                    raise RuntimeError("the game ended before the farm showed")
                if json.loads(line).get("scene") == "Farm":
                    return frames
            raise RuntimeError("no farm in 2 000 frames")
        finally:
            proc.kill()
            proc.wait(timeout=30)
            shutil.rmtree(data, ignore_errors=True)

    def startup_wall(self, data_factory, repeats):
        """Wall seconds from exec to the end of the farm's first frame (median of `repeats` runs, each on
        a data folder of its own from `data_factory`), and the frame number it came at. The game plays
        that many frames and answers a snapshot, whose line on stdout marks the moment."""
        frames = self.first_farm_frame(data_factory)
        walls = []
        for _ in range(repeats):
            data = data_factory()
            script = Path(data) / "script.txt"
            script.write_text(f"frames {frames}\nsnapshot\nquit\n")
            cmd = [str(self.exe), "--headless", "--seed", "1", "--package", str(self.package), "--data-dir",
                   str(data), "--script", str(script)]
            start = time.perf_counter()
            proc = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
            line = proc.stdout.readline()
            walls.append(time.perf_counter() - start)
            proc.stdout.read()
            proc.wait(timeout=60)
            shutil.rmtree(data, ignore_errors=True)
            if proc.returncode != 0 or json.loads(line).get("scene") != "Farm":
                raise RuntimeError(f"the start-up run failed (exit {proc.returncode})")
        return median(walls), frames

    def bare_exec_wall(self, repeats):
        """Wall seconds of the game's executable printing its usage and leaving: the floor of a start."""
        walls = []
        for _ in range(repeats):
            start = time.perf_counter()
            subprocess.run([str(self.exe), "--help"], capture_output=True, check=False, timeout=60)
            walls.append(time.perf_counter() - start)
        return median(walls)

    def farm_folder(self, creatures):
        """A data folder with a returning player who finished the tutorial (whose first step holds the
        farm's clock until it is tapped): `creatures` animals, or with 0 the first start's three hens."""
        data = Path(tempfile.mkdtemp(prefix="nightfold-table-"))
        self.run(data, ["frames 2", "quit"])
        if creatures == 0:
            subprocess.run([str(self.tool), "write", "tutorial", "-", str(data / "saveTutorial.t")],
                           input='{"tutorialIndex": 8}', text=True, check=True, capture_output=True)
            return data
        dump = subprocess.run([str(self.tool), "dump", str(data / "save.t")], capture_output=True,
                              text=True, check=True).stdout
        player = json.loads(dump)
        player.update(dayCounting=4, coin=500)
        kinds = [0, 4, 8]  # hens, sheep and cows of the first tier
        player["animalList"] = [{"<AnimalID>k__BackingField": kinds[i % 3]} for i in range(creatures)]
        (data / "player.json").write_text(json.dumps(player))
        subprocess.run([str(self.tool), "write", "player", str(data / "player.json"), str(data / "save.t")],
                       check=True, capture_output=True)
        subprocess.run([str(self.tool), "write", "tutorial", "-", str(data / "saveTutorial.t")],
                       input='{"tutorialIndex": 8}', text=True, check=True, capture_output=True)
        return data

    def speed(self, creatures, seconds, repeats):
        ratios = []
        for _ in range(repeats):
            data = self.farm_folder(creatures)
            keep = Path(tempfile.mkdtemp(prefix="nightfold-table-"))
            for f in data.iterdir():
                shutil.copy(f, keep / f.name)
            # CPU seconds of the game (all its threads), not wall time: on a loaded machine the wall
            # clock mostly measures the wait for a core.
            self.run(data, ["frames 1", "quit"])
            start_only = self.last_cpu
            self.run(keep, [f"seconds {seconds}", "quit"])
            ratios.append(seconds / max(self.last_cpu - start_only, 1e-6))
            shutil.rmtree(data)
            shutil.rmtree(keep)
        return median(ratios)

    def windowed_memory(self, creatures, repeats):
        """The windowed game's own peak resident MB (not the X server's), each run on its own Xvfb."""
        peaks = []
        for _ in range(repeats):
            data = self.farm_folder(creatures)
            (data / "script.txt").write_text("seconds 10\nquit\n")
            cmd = ["xvfb-run", "-a", "-s", "-screen 0 1920x1080x24", "/usr/bin/time", "-f", "peak-kb %M",
                   str(self.exe), "--seed", "1", "--package", str(self.package), "--data-dir", str(data),
                   "--script", str(data / "script.txt")]
            out = subprocess.run(cmd, capture_output=True, text=True, check=False)
            found = re.findall(r"^peak-kb (\d+)", out.stderr, re.M)
            if out.returncode != 0 or not found:
                raise RuntimeError(f"the windowed game failed: {out.stderr.strip().splitlines()[-1:]}")
            peaks.append(int(found[-1]) / 1024.0)
            shutil.rmtree(data)
        return median(peaks)


class Rows:
    """Prints each figure as soon as it is measured."""

    def append(self, row):
        print(f"{row[0]:<48}  {row[1]}", flush=True)


def fmt_time(us):
    if us is None:
        return "did not finish"
    return f"{us / 1000:.2f} ms" if us >= 1000 else f"{us:.0f} µs"


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("build", nargs="?", default=str(TOP / "build" / "default"))
    parser.add_argument("--repeats", type=int, default=3)
    parser.add_argument("--only", default="frame,startup,speed,memory,render,save")
    args = parser.parse_args()
    build = Path(args.build).resolve()
    only = set(args.only.split(","))
    bench = build / "bench"
    r = args.repeats
    rows = Rows()

    if "frame" in only:
        cases = [(10, 0), (100, 0), (1000, 0), (2000, 0), (5000, 0), (10000, 0), (1000, 1), (5000, 1)]
        for animals, night in cases:
            got = run_bench(bench / "bench_farm", f"^RealFarmFrame/{animals}/{night}/", r, FRAME_TIMEOUT * r)
            label = f"real farm frame, {animals} animals, {'night, 6 foxes' if night else 'day'}"
            if not got:
                rows.append((label, "no such case in this build"))
            elif "timeout" in got:
                rows.append((label, f"did not finish in {FRAME_TIMEOUT * r} s"))
            else:
                name = next(k for k in got if not k.endswith((" wall", " items", " colliders")))
                us, wall = to_us(got[name]), to_us(got[name + " wall"])
                counts = ""
                if name + " items" in got:
                    counts = f"; {got[name + ' items']:.0f} items, {got[name + ' colliders']:.0f} colliders"
                rows.append((label, f"{fmt_time(us)} CPU ({us / animals:.2f} µs per animal), "
                                    f"{fmt_time(wall)} wall{counts}"))
    game = Game(build) if only & {"startup", "speed", "memory"} else None
    def measured(label, work):
        try:
            rows.append((label, work()))
        except (RuntimeError, subprocess.CalledProcessError) as e:
            rows.append((label, f"failed: {e}"))

    if "startup" in only:
        def startup():
            wall, frames = game.startup_wall(lambda: Path(tempfile.mkdtemp(prefix="nightfold-table-")), r)
            return (f"{fmt_time(wall * 1e6)} wall to the farm's first frame (frame {frames}); a bare exec "
                    f"{fmt_time(game.bare_exec_wall(r) * 1e6)}")
        measured("headless start to the farm, from exec", startup)
    if "speed" in only:
        measured("headless speed, new farm (600 s)", lambda: f"{game.speed(0, 600, r):.0f}× real time")
        measured("headless speed, ~1 000 creatures (60 s)", lambda: f"{game.speed(1000, 60, r):.1f}× real time")
    if "memory" in only:
        for creatures, label in ((0, "new farm"), (1000, "~1 000 creatures")):
            if not (shutil.which("xvfb-run") and Path("/usr/bin/time").exists()):
                rows.append((f"windowed peak memory, {label}", "not run (needs xvfb-run and /usr/bin/time)"))
                continue
            measured(f"windowed peak memory, {label}",
                     lambda creatures=creatures: f"{game.windowed_memory(creatures, r):.0f} MB")
    if "render" in only:
        # Wall time here: most of a frame is the rasteriser's threads and the X server, not this one.
        # It swings with the machine's load; beside it the pixels the frame fills per window pixel
        # (counted by the renderer) and the CPU time of all the process's threads, which do not.
        got = run_bench(bench / "bench_render", "^BM_Present(Sprites/500|ClearOnly)", r, 600, clock="real_time") or {}
        got.pop("timeout", 0)
        counters = render_counters(bench / "bench_render", "^BM_PresentSprites/500", r, 600)
        sprites, bare = got.get("BM_PresentSprites/500"), got.get("BM_PresentClearOnly")
        if sprites and bare:
            rows.append(("rendered frame, 500 creatures (Xvfb, software GL)",
                         f"{fmt_time(to_us(sprites))} = {to_us(sprites) / to_us(bare):.1f}× the bare "
                         f"clear-and-swap ({fmt_time(to_us(bare))})"))
        else:
            rows.append(("rendered frame, 500 creatures", "not run (no window)"))
        if "filled_per_px" in counters:
            rows.append(("pixels filled per window pixel, 500 creatures", f"{counters['filled_per_px']:.2f}"))
        if "cpu_ms_all_threads" in counters:
            rows.append(("rendered frame, 500 creatures, CPU of all threads",
                         fmt_time(counters["cpu_ms_all_threads"] * 1000)))
    if "save" in only:
        out = subprocess.run([str(TOP / "bench" / "save_vs_mono.sh"), str(build)], capture_output=True,
                             text=True, check=False)
        figures = {m.group(1): (float(m.group(2)), float(m.group(3)))
                   for m in re.finditer(r"^(encode|decode)\s+([\d.]+)\s+([\d.]+)", out.stdout, re.M)}
        if len(figures) == 2:
            ours = figures["encode"][0] + figures["decode"][0]
            mono = figures["encode"][1] + figures["decode"][1]
            rows.append(("save encode + decode vs Mono's BinaryFormatter",
                         f"{mono / ours:.1f}× faster (ours {ours:.0f} µs, Mono {mono:.0f} µs; encode "
                         f"{figures['encode'][1] / figures['encode'][0]:.1f}×, decode "
                         f"{figures['decode'][1] / figures['decode'][0]:.1f}×)"))
        else:
            rows.append(("save vs Mono", "not run: " + (out.stderr.strip() or "no figures")))

    print(f"(medians of {r} runs; load average at the end {os.getloadavg()[0]:.0f})")


if __name__ == "__main__":
    main()
