#!/usr/bin/env bash
# Runs the host-level test programs (tests/host, tests/plugins, tests/reliability; not those
# labelled long) and the ownership-heavy native suites (tests/multimedia, tests/notifications)
# under valgrind's memcheck on a plain build, without sanitizers. Any memory error,
# and any leak (definite, indirect or possible), fails the run.
#   usage: tools/valgrind-host-tests.sh [TEST...]      (no test: every such test program)
#   ZEL_VALGRIND_BUILD_DIR (default build-valgrind) and ZEL_VALGRIND_JOBS (default 4) adjust the build.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZEL_VALGRIND_BUILD_DIR:-$root/build-valgrind}
jobs=${ZEL_VALGRIND_JOBS:-4}
folders=(tests/host tests/plugins tests/reliability tests/multimedia tests/notifications)

if ! command -v valgrind >/dev/null; then
  echo "valgrind is not installed (Debian: apt-get install valgrind)" >&2
  exit 2
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DZEL_SANITIZE=OFF \
  -DZEL_BUILD_TESTS=ON -DZEL_BUILD_BENCH=OFF -DZEL_BUILD_FUZZ=OFF >/dev/null

# The tests of each folder, as ctest lists them there; each is the program of the same name.
declare -A folder_of
if [[ $# -gt 0 ]]; then
  tests=("$@")
else
  tests=()
fi
for folder in "${folders[@]}"; do
  while read -r name; do
    folder_of[$name]=$folder
    [[ $# -gt 0 ]] || tests+=("$name")
  done < <(ctest --test-dir "$build/$folder" -N -LE long | sed -n 's/^ *Test *#[0-9]*: *//p')
done
for name in "${tests[@]}"; do
  if [[ -z ${folder_of[$name]:-} ]]; then
    echo "no host-level test \"$name\"" >&2
    exit 2
  fi
done
ninja -C "$build" -j"$jobs" "${tests[@]}" >/dev/null

mkdir -p "$build/valgrind"
failed=0
results=()
# The file members go on after a bus error that they repair (a file cut short under a mapping):
# resuming after a signal handler needs every register exact at each memory access.
for name in "${tests[@]}"; do
  log=$build/valgrind/$name.log
  status=clean
  if ! (cd "$build/${folder_of[$name]}" &&
        valgrind --tool=memcheck --error-exitcode=99 --leak-check=full --vex-iropt-register-updates=allregs-at-mem-access \
          --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
          --log-file="$log" "./$name" >"$log.out" 2>&1); then
    status="FAILED (see $log and $log.out)"
    failed=1
  fi
  errors=$(sed -n 's/.*ERROR SUMMARY: \([0-9]*\) errors.*/\1/p' "$log" | tail -n 1)
  results+=("$(printf '%-34s %6s memcheck errors  %s' "$name" "${errors:-?}" "$status")")
done
printf '%s\n' "${results[@]}"
exit $failed
