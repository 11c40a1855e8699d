#!/usr/bin/env bash
# Runs a Windows program under wine64 as the tests need it: a private prefix (WINEPREFIX, by default
# one per user in the temporary folder), no debug output, and no prompts to install Mono or Gecko.
export WINEPREFIX=${WINEPREFIX:-${TMPDIR:-/tmp}/zel-wine-$(id -u)}
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
exec /usr/lib/wine/wine64 "$@"
