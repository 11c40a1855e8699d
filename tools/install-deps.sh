#!/usr/bin/env bash
# Installs the build and test dependencies from Debian's packages; skips what is already there.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config
  libgtest-dev libgmock-dev libbenchmark-dev
  libffi-dev libcli11-dev nlohmann-json3-dev libzip-dev
  libssl-dev libcrypto++-dev libbotan-2-dev libtomcrypt-dev libgcrypt20-dev nettle-dev zlib1g-dev
  libavformat-dev libavcodec-dev libavutil-dev ffmpeg
  libgsl-dev libeigen3-dev libboost-dev
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo_cmd=""
  [ "$(id -u)" -ne 0 ] && sudo_cmd="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo_cmd apt-get update -qq
  $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
