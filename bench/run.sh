#!/bin/sh
# Runs the engine, list, bill-lookup and backup benchmarks. Without arguments at a small size (1% of the
# data, for CI); with --full at full size (about ten minutes, several GB of
# temporary files). Each prints its figures as ratios to a baseline
# measured in the same run.
#
#   bench/run.sh [--full] [build folder, default: build beside this folder]
set -eu
scale=0.01
if [ "${1:-}" = "--full" ]; then
    scale=1
    shift
fi
build=${1:-$(dirname "$0")/../build}
for name in bench_stockengine bench_recost bench_balance bench_lists bench_billlookup bench_backup; do
    "$build/bench/$name" --scale "$scale"
done
