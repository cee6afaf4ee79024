#!/usr/bin/env bash
# Installs the Debian packages the project needs, when missing.
# As root it runs apt-get itself; otherwise it prints the one command to run.
set -euo pipefail
PKGS=(cmake g++ pkg-config libgtest-dev libgmock-dev libbenchmark-dev
  libsdl2-dev libsdl2-ttf-dev libepoxy-dev libglm-dev libopenal-dev libsqlite3-dev libstb-dev
  libcli11-dev nlohmann-json3-dev libtweeny-dev
  fonts-dejavu-core fonts-noto-color-emoji libgl1-mesa-dri libegl1 libegl-mesa0 xvfb xauth xdotool)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
if [ "$(id -u)" -eq 0 ]; then
  echo "Installing: ${missing[*]}"
  apt-get update -qq
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
else
  echo "Missing packages. Run this once, then try again:"
  echo "  sudo apt-get install -y ${missing[*]}"
  exit 1
fi
