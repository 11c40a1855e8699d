#!/usr/bin/env bash
# Big files at the speed of the machine, measured with hyperfine beside their references:
#   1. AES ECB and CBC decryption of a 1 GiB file (the plugin's file form, through zel) beside
#      `cat in > out` on the same file;
#   2. the memory-block form of AES-CBC encryption of a 300 MiB file beside the file form, through
#      zel (--buffer) and through the host directly (bench/zel_host_job).
# Inputs and outputs live in a tmpfs, so every file is in the page cache and no disk write-back
# takes part. Prints hyperfine's tables and the ratios, and writes them to bench/FILE-FORMS.md.
#   usage: bash bench/file-forms.sh [BUILD_DIR]          (default: build)
#   ZEL_BENCH_DIR: a folder to use instead of the tmpfs (needed when not running as root);
#   ZEL_BENCH_RUNS (default 5) runs per command;
#   ZEL_BENCH_BASELINE: another zel (an earlier build) whose decryptions run beside these, in the
#   same hyperfine run, to compare a change with what it changed.
set -euo pipefail
cd "$(dirname "$0")/.."
build=$(cd "${1:-build}" 2>/dev/null && pwd || echo "$PWD/${1:-build}")
runs=${ZEL_BENCH_RUNS:-5}

command -v hyperfine >/dev/null || { echo "hyperfine is not installed (Debian: apt-get install hyperfine)" >&2; exit 2; }
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)" --target zel zel_host_job >/dev/null
zel=$build/bin/zel
job=$build/bench/zel_host_job

folder=${ZEL_BENCH_DIR:-}
mounted=""
if [[ -z $folder ]]; then
  folder=$(mktemp -d)
  if [[ $(id -u) -ne 0 ]] || ! mount -t tmpfs -o size=4g tmpfs "$folder"; then
    echo "cannot mount a tmpfs: run as root, or name a folder in memory with ZEL_BENCH_DIR" >&2
    rmdir "$folder"
    exit 2
  fi
  mounted=$folder
fi
cleanup() {
  rm -f "$folder"/big "$folder"/medium "$folder"/out
  if [[ -n $mounted ]]; then umount "$mounted" && rmdir "$mounted"; fi
}
trap cleanup EXIT

head -c 1G /dev/urandom >"$folder/big"
head -c 300M /dev/urandom >"$folder/medium"
big=$folder/big medium=$folder/medium out=$folder/out

report=bench/FILE-FORMS.md
{
  echo "# Big files through the plugins (bench/file-forms.sh)"
  echo
  echo "$(date -u +%F), $(nproc) cores ($(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | xargs)), load" \
    "average $(cut -d' ' -f1-3 /proc/loadavg) at the start; files in a tmpfs; $runs runs of each command" \
    "after one warm-up."
  echo
} >"$report"
measure() {  # name, then hyperfine's -n/command pairs
  local name=$1
  shift
  echo "## $name" | tee -a "$report"
  hyperfine --style basic --warmup 1 --runs "$runs" --export-markdown "$build/hyperfine.md" \
    --export-json "$build/hyperfine-$name.json" "$@"
  cat "$build/hyperfine.md" >>"$report"
  python3 - "$build/hyperfine-$name.json" <<'EOF' | tee -a "$report"
import json, sys
results = json.load(open(sys.argv[1]))["results"]
reference = results[0]
cpu = lambda r: r["user"] + r["system"]  # on a busy machine, steadier than the elapsed time
for r in results[1:]:
    print(f"- {r['command']}: {r['mean'] / reference['mean']:.2f}x the time of {reference['command']}"
          f" (median {r['median'] / reference['median']:.2f}x; processor time {cpu(r) / cpu(reference):.2f}x)")
print()
EOF
}

baseline=()
if [[ -n ${ZEL_BENCH_BASELINE:-} ]]; then
  for mode in ecb cbc; do
    baseline+=(-n "baseline AES-${mode^^} decrypt" "$ZEL_BENCH_BASELINE decrypt -q -c AES -m $mode -k bench $big $out")
  done
fi
measure decryption \
  -n "cat" "cat $big > $out" \
  -n "zel AES-ECB decrypt" "$zel decrypt -q -c AES -m ecb -k bench $big $out" \
  -n "zel AES-CBC decrypt" "$zel decrypt -q -c AES -m cbc -k bench $big $out" \
  "${baseline[@]}"

measure memory-block-zel \
  -n "zel AES-CBC file form" "$zel encrypt -c AES -m cbc -k bench $medium $out" \
  -n "zel AES-CBC memory-block form" "$zel encrypt -c AES -m cbc -k bench --buffer $medium $out"

measure memory-block-host \
  -n "host AES-CBC file form" "$job file encrypt ZELPlgAES 2 bench $medium $out" \
  -n "host AES-CBC memory-block form" "$job memoryblock encrypt ZELPlgAES 2 bench $medium $out"

echo "Written to $report"
