#!/usr/bin/env bash
# Compares what the engine answers in each build folder (engine-answers.txt, written by the test
# engine_answers): every platform must give the same bytes.
#   compare-answers.sh BUILD_DIR BUILD_DIR ...
set -euo pipefail
first=$1/engine-answers.txt
[ -s "$first" ] || { echo "no answers in $1: run its engine_answers test first" >&2; exit 1; }
for build in "${@:2}"; do
  [ -s "$build/engine-answers.txt" ] || { echo "no answers in $build: run its engine_answers test first" >&2; exit 1; }
  cmp "$first" "$build/engine-answers.txt" ||
    { diff "$first" "$build/engine-answers.txt" | head -20 >&2; echo "$build answers differently from $1" >&2; exit 1; }
done
echo "engine answers: $(wc -l < "$first") lines, byte-identical in $*"
