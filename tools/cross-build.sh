#!/usr/bin/env bash
# Builds the plugins for every platform this machine can build and writes the .xojo_plugin packages
# with all of them into build-packages/:
#   build/          Linux x86-64 (the native build, as the README builds it)
#   build-arm64/    Linux arm64: all three plugins, the stand-in host, zel and the tests
#   build-windows/  Windows x86-64: the base and encryption plugins as DLLs and the engine's tests
# The two cross builds run side by side. Installs what it needs from Debian's packages first.
#   bash tools/cross-build.sh [--test] [--no-install] [--no-package]
# --test runs the arm64 suite under qemu-user and the Windows tests under wine64 (ctest -LE long)
# and checks that the three builds give the same known answers.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

run_tests=0 install=1 package=1
for arg in "$@"; do
  case $arg in
    --test) run_tests=1 ;;
    --no-install) install=0 ;;
    --no-package) package=0 ;;
    *) echo "usage: bash tools/cross-build.sh [--test] [--no-install] [--no-package]" >&2; exit 2 ;;
  esac
done

jobs=$(nproc)
extra_root=${ZEL_ARM64_EXTRA_ROOT:-/opt/zel-cross/aarch64-linux-gnu}
export ZEL_ARM64_EXTRA_ROOT=$extra_root

as_root() { if [ "$(id -u)" -ne 0 ]; then sudo "$@"; else "$@"; fi; }

# ---- what the cross builds need -------------------------------------------------------------------

cross_packages=(
  g++-aarch64-linux-gnu qemu-user
  g++-mingw-w64-x86-64-posix wine64 googletest
  libffi-dev:arm64 libavformat-dev:arm64 libavcodec-dev:arm64 libavutil-dev:arm64
  libgtest-dev:arm64 libgmock-dev:arm64
  libssl-dev:arm64 libcrypto++-dev:arm64 libtomcrypt-dev:arm64 nettle-dev:arm64 zlib1g-dev:arm64
  libboost-dev:arm64 libgcrypt20:arm64 libgpg-error0:arm64 libgsl27:arm64 libgslcblas0:arm64
  libsqlite3-0:arm64 libbz2-1.0:arm64 liblzma5:arm64 libzip-dev:arm64
)
# Packages that cannot be installed beside their amd64 twins (not Multi-Arch: same, or depending on
# one: Botan on libtspi1) are unpacked into a folder of their own; the arm64 programs find its
# libraries through the emulator's LD_LIBRARY_PATH (cmake/toolchains/aarch64-linux-gnu.cmake).
unpacked_packages=(libbotan-2-dev libbotan-2-19 libtspi1 libgcrypt20-dev libgpg-error-dev libgsl-dev)

install_cross_dependencies() {
  bash tools/install-deps.sh
  local missing=() p
  dpkg --print-foreign-architectures | grep -qx arm64 || { as_root dpkg --add-architecture arm64; missing+=(update); }
  for p in "${cross_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    as_root apt-get update -qq
    as_root apt-get install -y -qq --no-install-recommends -o DPkg::Lock::Timeout=600 "${cross_packages[@]}" >/dev/null
  fi
  [ -f "$extra_root/.complete" ] && return
  local download
  download=$(mktemp -d)
  chmod a+rwx "$download"  # apt fetches as its own user
  (cd "$download" && apt-get download -qq "${unpacked_packages[@]/%/:arm64}")
  rm -rf "$extra_root" && mkdir -p "$extra_root"
  for p in "$download"/*.deb; do dpkg-deb -x "$p" "$extra_root"; done
  rm -rf "$download"
  local libdir=$extra_root/usr/lib/aarch64-linux-gnu link target
  # The development links point at the installed libraries, and pkg-config at the unpacked headers.
  for link in "$libdir"/*.so; do
    target=$(readlink "$link")
    [ "${target#/}" != "$target" ] || [ -e "$libdir/$target" ] || ln -sfn "/usr/lib/aarch64-linux-gnu/$target" "$link"
  done
  sed -i -E "s#^(prefix|libdir|includedir)=/usr#\1=$extra_root/usr#" "$libdir"/pkgconfig/*.pc
  touch "$extra_root/.complete"
}

# ---- builds ---------------------------------------------------------------------------------------

export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root} CCACHE_DIR=${CCACHE_DIR:-$HOME/.ccache}
launcher=()
if command -v ccache > /dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi

configure_and_build() {  # folder [cmake options...]
  local folder=$1 log=$1/cross-build.log
  shift
  mkdir -p "$folder"
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZEL_BUILD_BENCH=OFF "${launcher[@]}" "$@" > "$log" 2>&1 &&
    cmake --build "$folder" -j"$jobs" -- -l"$jobs" >> "$log" 2>&1 ||
    { echo "the build in $folder failed; its last lines ($log):" >&2; tail -30 "$log" >&2; return 1; }
}

[ $install -eq 1 ] && install_cross_dependencies

start=$(date +%s)
if [ ! -f build/CMakeCache.txt ]; then
  configure_and_build build
else
  cmake --build build -j"$jobs" > build/cross-build.log 2>&1 || { tail -30 build/cross-build.log >&2; exit 1; }
fi
configure_and_build build-arm64 -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/aarch64-linux-gnu.cmake" &
arm64=$!
configure_and_build build-windows -DCMAKE_TOOLCHAIN_FILE="$root/cmake/toolchains/x86_64-w64-mingw32.cmake" &
windows=$!
failed=0
wait $arm64 || failed=1
wait $windows || failed=1
[ $failed -eq 0 ] || exit 1
echo "builds: $(( $(date +%s) - start )) s"

# ---- tests ----------------------------------------------------------------------------------------

if [ $run_tests -eq 1 ]; then
  start=$(date +%s)
  # One wine prefix for the Windows tests, made before they start side by side.
  export WINEPREFIX=$root/build-windows/wineprefix
  bash tools/wine-run.sh cmd /c exit > /dev/null 2>&1 || true
  status=0
  ctest --test-dir build-windows -j"$jobs" -LE long --output-on-failure > build-windows/ctest.log 2>&1 &
  windows=$!
  ctest --test-dir build-arm64 -j"$jobs" -LE "long|emulated-long" --output-on-failure > build-arm64/ctest.log 2>&1 || status=1
  wait $windows || status=1
  ctest --test-dir build -R '^engine_answers$' > build/ctest-answers.log 2>&1 || status=1
  WINEPREFIX=$WINEPREFIX /usr/lib/wine/wineserver -k 2> /dev/null || true
  for folder in build-arm64 build-windows; do
    echo "$folder: $(grep -E '^[0-9]+% tests passed' $folder/ctest.log || echo 'ctest did not finish')"
  done
  [ $status -eq 0 ] || { grep -h -A3 "tests failed out of" build-arm64/ctest.log build-windows/ctest.log >&2; exit 1; }
  bash tools/compare-answers.sh build build-arm64 build-windows
  echo "tests: $(( $(date +%s) - start )) s"
fi

# ---- packages -------------------------------------------------------------------------------------

if [ $package -eq 1 ]; then
  bash tools/package-plugins.sh build-packages build build-arm64 build-windows
fi
