#!/usr/bin/env bash
# Installs what the web game needs, when missing: Debian's emscripten (its
# built-in WebGL2, OpenAL and html5 libraries; no ports are fetched), brotli
# for the compressed copies the server sends, pngquant for small icons and,
# for its tests (`deps-web.sh test`), Chromium, a virtual display and
# puppeteer-core from npm.
set -euo pipefail
cd "$(dirname "$0")/.."
PKGS=(emscripten libglm-dev libstb-dev nlohmann-json3-dev python3 brotli pngquant)
# A virtual display and a key sender: a real Ctrl+R reaches the browser's own shortcut.
[ "${1:-}" = test ] && PKGS+=(chromium fonts-dejavu-core fonts-noto-color-emoji xvfb xdotool)
command -v npm >/dev/null || PKGS+=(npm)
missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}"
  else
    echo "Missing packages. Run this once, then try again:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
fi
if [ "${1:-}" = test ] && [ ! -d tests/web/node_modules/puppeteer-core ]; then
  # Drives the system's Chromium; it must not fetch a browser of its own.
  (cd tests/web && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
fi
