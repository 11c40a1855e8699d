#!/usr/bin/env bash
# The benchmark report: builds zel_bench (Release), runs every algorithm beside its library peers in
# one run with JSON output, and writes bench/RESULTS.md and bench/ratios.svg from it.
#   bash tools/bench-report.sh [BUILD_DIR]        (default: build)
# ZEL_BENCH_MIN_TIME (seconds per benchmark and repetition, default 0.1) and ZEL_BENCH_REPETITIONS
# (default 5; the report takes the median) trade time for steadier figures: the defaults take about
# eight minutes. The repetitions of all benchmarks are run in a random interleaved order, so
# that a burst of outside load (a shared machine, a neighbouring virtual machine) spoils one
# repetition of a few rows, which the median drops, rather than every repetition of one row.
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
min_time="${ZEL_BENCH_MIN_TIME:-0.1}"
repetitions="${ZEL_BENCH_REPETITIONS:-5}"

if ! command -v python3 >/dev/null; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends python3 >/dev/null
fi

cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_BENCH=ON
cmake --build "$build" -j"$(nproc)" --target zel_bench

results="$build/bench/results.json"
"$build/bench/zel_bench" --benchmark_min_time="$min_time" --benchmark_repetitions="$repetitions" \
  --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true \
  --benchmark_out="$results" --benchmark_out_format=json
python3 tools/bench_report.py "$results" "$build" bench/RESULTS.md bench/ratios.svg
