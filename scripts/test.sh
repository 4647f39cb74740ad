#!/usr/bin/env bash
# Builds everything (Release, incremental in build/) and runs the whole test
# suite, then the public VST3 validators on the freshly built bundle.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Cache hits across clones: paths below the repository count as relative.
export CCACHE_BASEDIR="$here"

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure --timeout 600 -j 2

# The validators live in a "shared" folder next to the repository; a clone
# elsewhere (a temporary folder, say) finds them at their place on the build
# machine.
validators=""
for candidate in "$here/../shared/validators" "/work/shared/validators"; do
  if [ -x "$candidate/run-validators.sh" ]; then
    validators=$(cd "$candidate" && pwd)
    break
  fi
done

bundle="$here/build/Nebulon_artefacts/Release/VST3/Nebulon.vst3"
if [ -n "$validators" ]; then
  # pluginval's random values differ per seed; a failure on any seed fails.
  for seed in 1 2 3; do
    echo "== VST3 validators on $bundle (seed $seed)"
    "$validators/run-validators.sh" "$bundle" --strictness 10 --seed "$seed"
  done
else
  echo "!! VALIDATORS SKIPPED: no shared/validators folder next to the repository or at /work/shared/validators"
fi
