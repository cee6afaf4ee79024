#!/usr/bin/env bash
# Builds the web game into build/web, installing what is missing: its icons
# first, drawn with the game's renderer by the desktop build's nursery-icons
# (a program of this machine: emscripten's output cannot draw them), then the
# emscripten build, which packages the folder (scripts/web-package.py).
#   build-web.sh [test]     `test` also installs what ./test web needs
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/deps-web.sh "$@"
./scripts/deps.sh
cmake --preset default >/dev/null
cmake --build --preset default -j "$(nproc)" --target nursery-icons
export NODE_PATH=/usr/share/nodejs  # emcc's own modules, whichever node is first
cmake --preset web >/dev/null
SDL_VIDEODRIVER=offscreen ALSOFT_DRIVERS=null build/default/nursery-icons --out build/web/drawn-icons
cmake --build --preset web -j "$(nproc)"
