#!/usr/bin/env bash
# Runs every benchmark binary of a build tree and prints their figures.
set -euo pipefail
build=${1:-build/default}
found=0
for b in "$build"/bench/bench_*; do
    [[ -x "$b" ]] || continue
    found=1
    echo "== $(basename "$b")"
    "$b" --benchmark_min_time=0.2
done
((found)) || { echo "run-benchmarks: no benchmarks in $build/bench" >&2; exit 1; }
