#!/usr/bin/env bash
# Renders the editor headless into docs/screenshots/: the Pedal and the Rack
# view of every model, and the Pedal view at 1600 pixels wide.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export CCACHE_BASEDIR="$here"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target nebulon_screenshots
rm -f docs/screenshots/*.png
./build/tools/nebulon_screenshots docs/screenshots
