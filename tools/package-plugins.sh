#!/usr/bin/env bash
# Writes one .xojo_plugin archive per plugin into OUT_DIR holding every platform of the given build
# folders: the layout the target zel_plugin_packages stages in each build
# (plugin-packages/stage/<Plugin>/<Plugin>/Build Resources/<platform>/<library>, the platform named by
# that build's CMake configuration), merged, each library stripped of its symbol tables. A plugin
# that a build does not have (the media plugin on Windows) is left out of that platform.
#   package-plugins.sh OUT_DIR BUILD_DIR...
# e.g. package-plugins.sh build-packages build build-arm64 build-windows
set -euo pipefail
out=$1
shift
plugins=(ZELFoundation ZELCipherKit ZELMediaKit)

strip_tool() {  # the strip of the platform's toolchain
  case $1 in
    "Linux arm64") echo aarch64-linux-gnu-strip ;;
    Windows*) echo x86_64-w64-mingw32-strip ;;
    *) echo strip ;;
  esac
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
mkdir -p "$out"
out=$(cd "$out" && pwd)
for plugin in "${plugins[@]}"; do
  platforms=()
  for build in "$@"; do
    for staged in "$build/plugin-packages/stage/$plugin/$plugin/Build Resources"/*/; do
      [ -d "$staged" ] || continue
      platform=$(basename "$staged")
      for library in "$staged"*; do
        folder="$stage/$plugin/Build Resources/$platform"
        mkdir -p "$folder"
        "$(strip_tool "$platform")" --strip-unneeded -o "$folder/$(basename "$library")" "$library"
      done
      platforms+=("$platform")
    done
  done
  [ ${#platforms[@]} -gt 0 ] || continue
  rm -f "$out/$plugin.xojo_plugin"
  (cd "$stage" && cmake -E tar cf "$out/$plugin.xojo_plugin" --format=zip "$plugin")
  printf '%s.xojo_plugin:' "$plugin"
  printf ' %s,' "${platforms[@]}" | sed 's/,$/\n/'
done
