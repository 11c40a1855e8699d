#!/usr/bin/env bash
# zel's start beside sha256sum's: `zel digest -a sha256` of a 3-byte file, and of 1,000 small files
# (1 to 4 KiB) in one call, against sha256sum on the same files, measured side by side in random
# interleaved order (hyperfine), with the ratio of the means. Writes bench/START.md.
#   bash bench/zel-start.sh [BUILD_DIR]        (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
command -v hyperfine >/dev/null || { echo "hyperfine is needed (apt-get install hyperfine)" >&2; exit 1; }
cmake --build "$build" --target zel > /dev/null
zel="$(cd "$build" && pwd)/bin/zel"

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
printf abc > "$work/tiny"
mkdir "$work/many"
for i in $(seq 1000); do head -c $((1024 + (i * 37) % 3072)) /dev/urandom > "$work/many/f$i"; done
cat "$work"/many/* "$work/tiny" > /dev/null  # in the page cache

report="bench/START.md"
{
  echo "# zel's start beside sha256sum"
  echo
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) cores;" \
       "load average $(cut -d' ' -f1 /proc/loadavg) at the start; $(sha256sum --version | head -1); $(date -u +%Y-%m-%d)."
  echo "The target: zel within 1.5x of sha256sum's time in both rows."
  echo
} > "$report"
ratio() {  # the mean of the first command over the second's, from hyperfine's JSON
  python3 -c 'import json,sys; r=json.load(open(sys.argv[1]))["results"]; print("%.2f" % (r[0]["mean"]/r[1]["mean"]))' "$1"
}
for job in tiny many; do
  if [ "$job" = tiny ]; then files="$work/tiny"; else files="$work/many/*"; fi
  hyperfine --style basic --shell=bash --warmup 3 --runs 30 --export-json "$work/$job.json" --export-markdown "$work/$job.md" \
    -n "zel digest -a sha256 ($job)" "'$zel' digest -a sha256 $files > /dev/null" \
    -n "sha256sum ($job)" "sha256sum $files > /dev/null" > /dev/null
  { echo "## $job: zel / sha256sum = $(ratio "$work/$job.json")"; echo; cat "$work/$job.md"; echo; } >> "$report"
done
cat "$report"
