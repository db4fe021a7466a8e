#!/usr/bin/env bash
# Runs the save fuzz targets (the graph reader, and the file-level loader of the three save files
# with their backups) under address and undefined-behaviour sanitizers, each for SECONDS with JOBS
# processes, seeded from real saves (Mono's, when installed, and ours). The corpus of each target
# is kept in BUILD_DIR/fuzz-campaign/<target>/corpus, so every run goes on from the last one; what
# a target finds is written to .../findings and makes this script exit non-zero.
# Usage: scripts/fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]   (targets: reader save_files)
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${1:?usage: fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]}
seconds=${2:?usage: fuzz.sh BUILD_DIR SECONDS [JOBS] [TARGET...]}
jobs=${3:-1}
shift $(($# < 3 ? $# : 3))
targets=("$@")
((${#targets[@]})) || targets=(reader save_files)
peer=$build/tests/nrbf/mono/Nightfold.exe
[[ -f "$peer" ]] || peer=""
status=0
for name in "${targets[@]}"; do
    fuzzer=$build/tests/nrbf/fuzz/nrbf_${name}_fuzzer
    [[ -x "$fuzzer" ]] || { echo "fuzz: $fuzzer is missing (it needs clang with libFuzzer)" >&2; exit 1; }
    work=$build/fuzz-campaign/$name
    echo "fuzz: $name for ${seconds}s with $jobs job(s); log in $work/log"
    mkdir -p "$work"
    if ! "$top/tests/nrbf/fuzz/run_fuzz.sh" "$name" "$fuzzer" "$build/app/nightfold-save" \
        "$top/tests/nrbf/fuzz/seed.json" "$peer" "$work" "$seconds" "$jobs" >"$work/log" 2>&1; then
        echo "fuzz: $name stopped on a finding; see $work/log and $work/findings" >&2
        status=1
    fi
    grep -E "stat::number_of_executed_units|stat::average_exec_per_sec|^#[0-9]+.*DONE|^#[0-9]+: cov" "$work/log" | tail -3 || true
done
exit $status
