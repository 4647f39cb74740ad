#!/usr/bin/env bash
# Regenerates the manual's plots (docs/plots/*.png) through the built renderer.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export CCACHE_BASEDIR="$here"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
cmake --build build --target nebulon_render
/usr/bin/python3 docs/plots/make_plots.py --renderer build/tools/nebulon_render --out docs/plots
