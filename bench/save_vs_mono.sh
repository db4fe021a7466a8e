#!/usr/bin/env bash
# Save encode/decode of the large player: our figures (bench_save) against Mono's BinaryFormatter
# doing the same work in one run of the reference peer, as ratios (Mono time / our time).
# Usage: bench/save_vs_mono.sh [BUILD_DIR]   (default build/default)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/default}
bench="$build/bench/bench_save"
[[ -x "$bench" ]] || { echo "save_vs_mono: $bench is not built" >&2; exit 1; }
command -v mono > /dev/null || { echo "save_vs_mono: mono is not installed" >&2; exit 1; }

peer="$build/tests/nrbf/mono/Nightfold.exe"
if [[ ! -f "$peer" ]]; then
    command -v mcs > /dev/null || { echo "save_vs_mono: neither the peer nor mcs is there" >&2; exit 1; }
    tmp=$(mktemp -d)
    trap 'rm -rf "$tmp"' EXIT
    peer="$tmp/Nightfold.exe"
    mcs -nologo -warn:0 -out:"$peer" tests/nrbf/mono/Peer.cs
fi

ours=$("$bench" --benchmark_min_time=0.5 --benchmark_format=csv 2> /dev/null)
ours_encode=$(awk -F, '$1 ~ /EncodeLargePlayer/ {print $3}' <<< "$ours")
ours_decode=$(awk -F, '$1 ~ /DecodeLargePlayer/ {print $3}' <<< "$ours")
theirs=$(mono "$peer" bench 2000)
mono_encode=$(awk '$1 == "encode_us" {print $2}' <<< "$theirs")
mono_decode=$(awk '$1 == "decode_us" {print $2}' <<< "$theirs")

awk -v oe="$ours_encode" -v od="$ours_decode" -v me="$mono_encode" -v md="$mono_decode" 'BEGIN {
    printf "large player   %12s %12s %8s\n", "ours (us)", "Mono (us)", "ratio"
    printf "encode         %12.1f %12.1f %7.1fx\n", oe, me, me / oe
    printf "decode         %12.1f %12.1f %7.1fx\n", od, md, md / od
}'
