#!/usr/bin/env bash
# Writes one .xojo_plugin archive per plugin into OUT_DIR, with the plugin's library from each build
# folder under <Plugin>/Build Resources/<platform>/ (stripped of its symbol tables). A plugin that a
# build does not have (the media plugin on Windows) is left out of that platform.
#   package-plugins.sh OUT_DIR "PLATFORM=BUILD_DIR" ...
# e.g. package-plugins.sh build-packages "Linux x86-64=build" "Linux arm64=build-arm64" "Windows x86-64=build-windows"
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
  for pair in "$@"; do
    platform=${pair%%=*} build=${pair#*=}
    library=""
    for candidate in "$build/lib/zel/lib$plugin.so" "$build/lib/zel/$plugin.dll"; do
      [ -f "$candidate" ] && library=$candidate
    done
    [ -n "$library" ] || continue
    folder="$stage/$plugin/Build Resources/$platform"
    mkdir -p "$folder"
    "$(strip_tool "$platform")" --strip-unneeded -o "$folder/$(basename "$library")" "$library"
    platforms+=("$platform")
  done
  [ ${#platforms[@]} -gt 0 ] || continue
  rm -f "$out/$plugin.xojo_plugin"
  (cd "$stage" && cmake -E tar cf "$out/$plugin.xojo_plugin" --format=zip "$plugin")
  printf '%s.xojo_plugin:' "$plugin"
  printf ' %s,' "${platforms[@]}" | sed 's/,$/\n/'
done
