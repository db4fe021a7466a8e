#!/bin/sh
# Seeds a fuzz target with real save files (Mono's when it is installed, and ours) and runs it.
# Usage: run_fuzz.sh reader|save_files FUZZER SAVE_TOOL SEED_JSON PEER_EXE WORK_DIR SECONDS [JOBS]
# With JOBS above 1 the target runs that many processes at once (libFuzzer's fork mode). The corpus
# stays in WORK_DIR/corpus, so a later run goes on from where this one stopped; findings land in
# WORK_DIR/findings.
#
# The suite's run: run_fuzz.sh NAME FUZZER SAVE_TOOL SEED_JSON PEER_EXE WORK_DIR replay DAMAGE_TOOL
# runs the target once over a fixed set of damaged copies of the seeds (DAMAGE_TOOL writes them),
# in a folder of its own. The same inputs on every run: no time budget that load could shorten, no
# random exploration that finds a fault one run in three, no corpus shared with another run. A
# finding is kept in WORK_DIR/findings.
set -eu
name=$1 fuzzer=$2 tool=$3 seed=$4 peer=$5 work=$6 seconds=$7 jobs=${8:-1}
findings=$work/findings
if [ "$seconds" = replay ]; then
    damage=$jobs
    mkdir -p "$work" "$findings"
    work=$(mktemp -d "$work/replay-XXXXXX")
    trap 'rm -rf "$work"' EXIT
fi
mkdir -p "$work/seeds" "$work/corpus" "$findings"
saves=$work/saves
rm -rf "$saves" && mkdir -p "$saves"
if [ -n "$peer" ] && command -v mono > /dev/null 2>&1 && [ -f "$peer" ]; then
    mono "$peer" gen "$saves"
fi
"$tool" write player "$seed" "$saves/ours_player.t"
echo '{"savetime": "12/23/2026 01:02:03"}' | "$tool" write time - "$saves/ours_time.t"
echo '{"tutorialIndex": 8}' | "$tool" write tutorial - "$saves/ours_tutorial.t"

if [ "$name" = reader ]; then
    cp "$saves"/*.t "$work/seeds/"
else
    # Packs of a folder as the game finds it: all three files, a file with its backup, a file gone
    # with only its backup left, and a damaged file beside a good backup.
    player=$saves/ours_player.t time=$saves/ours_time.t tutorial=$saves/ours_tutorial.t
    [ -f "$saves/large_player.t" ] && large=$saves/large_player.t || large=$player
    head -c 40 "$player" > "$saves/torn.t"
    "$fuzzer" --pack "$work/seeds/all.pack" 0="$player" 2="$time" 4="$tutorial"
    "$fuzzer" --pack "$work/seeds/backups.pack" 0="$large" 1="$player" 2="$time" 3="$time" 4="$tutorial" 5="$tutorial"
    "$fuzzer" --pack "$work/seeds/only_backups.pack" 1="$player" 3="$time" 5="$tutorial"
    "$fuzzer" --pack "$work/seeds/torn.pack" 0="$saves/torn.t" 1="$player" 2="$saves/torn.t" 4="$tutorial"
    for f in "$saves"/*.t; do
        "$fuzzer" --pack "$work/seeds/$(basename "$f").pack" 0="$f" 1="$f"
    done
fi

# Real saves are a few kilobytes (the large test player is 30 KB and is cut short): small inputs
# keep the executions fast.
[ "$name" = reader ] && max_len=8192 || max_len=16384

if [ "$seconds" = replay ]; then
    # A pack is slower to load than a stream to read (files are written and read back): fewer copies.
    if [ "$name" = reader ]; then "$damage" "$work/seeds" "$work/inputs" 300 256
    else "$damage" "$work/seeds" "$work/inputs" 60 64; fi
    # -runs=0: every input once, nothing mutated. The time limit per input only catches a hang.
    "$fuzzer" -runs=0 -max_len=$max_len -rss_limit_mb=2048 -timeout=120 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work/inputs"
    exit
fi

fork=""
[ "$jobs" -gt 1 ] && fork="-fork=$jobs"
exec "$fuzzer" $fork -max_total_time="$seconds" -max_len=$max_len -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 -artifact_prefix="$findings/" "$work/corpus" "$work/seeds"
