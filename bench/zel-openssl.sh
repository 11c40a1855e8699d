#!/usr/bin/env bash
# The block-cipher file forms through zel beside `openssl enc` in the same cipher, key size and mode:
# the processor time (user + system, GNU time) of encrypting one file in a tmpfs, the median of
# REPEATS runs taken in interleaved order, and the ratio zel / openssl. DES, Triple DES and Blowfish
# go through OpenSSL's legacy provider. Writes bench/OPENSSL.md.
#   bash bench/zel-openssl.sh [BUILD_DIR] [MIB] [REPEATS]        (defaults: build, 256, 5)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
mib="${2:-256}"
repeats="${3:-5}"
[ -x /usr/bin/time ] || { echo "GNU time is needed (apt-get install time)" >&2; exit 1; }
command -v openssl >/dev/null || { echo "openssl is needed" >&2; exit 1; }
cmake --build "$build" --target zel > /dev/null
zel="$(cd "$build" && pwd)/bin/zel"

work="$(mktemp -d /dev/shm/zel-openssl-XXXXXX)"
trap 'rm -rf "$work"' EXIT
head -c "$((mib << 20))" /dev/urandom > "$work/in"  # a whole number of blocks: openssl runs with -nopad
key16=000102030405060708090a0b0c0d0e0f
key24=${key16}1011121314151617
key32=${key16}101112131415161718191a1b1c1d1e1f
iv16=$("$zel" list | awk '$1 == "AES" {print $NF}')
iv8=$("$zel" list | awk '$1 == "DES" {print $NF}')
legacy="-provider legacy -provider default"
# cipher (OpenSSL's name, which zel takes too), key, IV, extra openssl options
rows=(
  "aes-128-cbc $key16 $iv16 -"
  "aes-128-ecb $key16 - -"
  "aes-128-cfb $key16 $iv16 -"
  "aes-256-cbc $key32 $iv16 -"
  "camellia-128-cbc $key16 $iv16 -"
  "des-cbc $key16 $iv8 legacy"
  "des-ede3-cbc $key24 $iv8 -"
  "bf-cbc $key16 $iv8 legacy"
)
seconds() {  # user + system seconds of a command
  /usr/bin/time -f "%U %S" -o "$work/time" "$@" > /dev/null 2>&1
  awk '{printf "%.3f\n", $1 + $2}' "$work/time"
}
median() { sort -n | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }

report="bench/OPENSSL.md"
{
  echo "# Block-cipher file forms: zel beside openssl enc"
  echo
  echo "$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ //'), $(nproc) cores; load average" \
       "$(cut -d' ' -f1 /proc/loadavg) at the start; $(openssl version | cut -d' ' -f1-2); a $mib MiB file in a" \
       "tmpfs; processor time (user + system), the median of $repeats interleaved runs; $(date -u +%Y-%m-%d)."
  echo "The target: zel within 1.1x of openssl."
  echo
  echo "| cipher | zel [s] | openssl [s] | zel / openssl |"
  echo "|---|---:|---:|---:|"
} > "$report"
for row in "${rows[@]}"; do
  read -r cipher key iv extra <<< "$row"
  opts=(-K "$key" -nopad)
  [ "$iv" != "-" ] && opts+=(-iv "$iv")
  [ "$extra" = legacy ] && opts+=($legacy)
  : > "$work/zel.times"; : > "$work/openssl.times"
  for _ in $(seq "$repeats"); do
    seconds "$zel" -q encrypt -c "$cipher" --key-hex "$key" "$work/in" "$work/out" >> "$work/zel.times"
    seconds openssl enc "-$cipher" "${opts[@]}" -in "$work/in" -out "$work/out" >> "$work/openssl.times"
  done
  z=$(median < "$work/zel.times"); o=$(median < "$work/openssl.times")
  echo "| $cipher | $z | $o | $(awk -v z="$z" -v o="$o" 'BEGIN {printf "%.2f", z / o}') |" >> "$report"
done
cat "$report"
