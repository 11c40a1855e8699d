#!/usr/bin/env bash
# Installs the build into a temporary prefix, builds a consumer of the CMake package and one of the
# pkg-config file, and runs them and the installed zel, also after moving the whole prefix (zel finds
# its plugins relative to its own location).
#   install_test.sh BUILD_DIR CONSUMER_SOURCE_DIR CXX_COMPILER [EXTRA_CXX_FLAGS [EMULATOR]]
# EMULATOR (words) runs the built programs where they are for another processor.
set -euo pipefail
build=$1 consumer=$2 compiler=$3 flags=${4:-}
read -r -a emulator <<< "${5:-}"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
cmake -S "$consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$work/prefix" -DCMAKE_CXX_COMPILER="$compiler" \
  -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build "$work/consumer" > /dev/null

head -c 300007 /dev/urandom > "$work/data"
expected=$(sha256sum "$work/data")
check() {  # what the command printed, against sha256sum's line
  local got
  got=$("$@")
  [ "$got" = "$expected" ] || { echo "$* printed '$got', sha256sum '$expected'" >&2; exit 1; }
}
check "${emulator[@]}" "$work/consumer/consumer" "$work/data"
check "${emulator[@]}" "$work/prefix/bin/zel" digest -a sha256 "$work/data"
for name in ZELFoundation ZELCipherKit ZELMediaKit; do  # the packages for the host's IDE
  [ -s "$work/prefix/share/zel/plugins/$name.xojo_plugin" ] || { echo "no $name.xojo_plugin installed" >&2; exit 1; }
done

mv "$work/prefix" "$work/moved"
check "${emulator[@]}" "$work/moved/bin/zel" digest -a sha256 "$work/data"
"${emulator[@]}" "$work/moved/bin/zel" --version | grep -q "encryption plugin .*, $work/moved/lib/zel/libZELCipherKit.so$" ||
  { echo "the moved zel did not load its plugins from beside itself" >&2; exit 1; }
"${emulator[@]}" "$work/moved/bin/zel" list > /dev/null
# shellcheck disable=SC2046,SC2086  # the flags are words
"$compiler" -std=c++17 $flags "$consumer/main.cpp" -o "$work/pkg-config-consumer" \
  $(PKG_CONFIG_PATH="$work/moved/lib/pkgconfig" pkg-config --cflags --libs zel)
check "${emulator[@]}" "$work/pkg-config-consumer" "$work/data"
echo "installed, consumed and moved: every digest equals sha256sum's"
