#!/bin/sh
# Seeds the fuzz target with real save files (Mono's when it is installed, and ours) and runs it
# briefly. Usage: run_fuzz.sh FUZZER SAVE_TOOL SEED_JSON PEER_EXE WORK_DIR SECONDS
set -eu
fuzzer=$1 tool=$2 seed=$3 peer=$4 work=$5 seconds=$6
rm -rf "$work"
mkdir -p "$work/seeds" "$work/corpus"
if [ -n "$peer" ] && command -v mono > /dev/null 2>&1 && [ -f "$peer" ]; then
    mono "$peer" gen "$work/seeds"
fi
"$tool" write player "$seed" "$work/seeds/ours_player.t"
echo '{"savetime": "12/23/2026 01:02:03"}' | "$tool" write time - "$work/seeds/ours_time.t"
echo '{"tutorialIndex": 8}' | "$tool" write tutorial - "$work/seeds/ours_tutorial.t"
exec "$fuzzer" -max_total_time="$seconds" -max_len=40000 -rss_limit_mb=2048 -timeout=10 \
    -print_final_stats=1 "$work/corpus" "$work/seeds"
