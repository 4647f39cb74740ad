#!/usr/bin/env bash
# The README's test command: builds everything (Release, incremental in
# build/), runs the whole test suite, then the two public VST3 validators on
# the freshly built bundle. CI runs it and then scripts/test-sanitizers.sh.
#
# What it runs has a budget of about ten minutes on a two-core machine after
# scripts/setup.sh; work that would break it (sanitizer builds, say) goes to
# the CI-only stage instead, with the reason in that script.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Cache hits across clones: paths below the repository count as relative.
export CCACHE_BASEDIR="$here"
export CCACHE_NOHASHDIR=1

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build
ctest --test-dir build --output-on-failure --timeout 600 -j 2

# The validators are not part of the repository: they are taken from the
# folder NEBULON_VALIDATORS names, or else from shared/validators beside the
# repository. A folder named but without them is an error; none beside the
# repository is said plainly, and the rest of the command still counts.
bundle="$here/build/Nebulon_artefacts/Release/VST3/Nebulon.vst3"
validators=${NEBULON_VALIDATORS:-$here/../shared/validators}
# pluginval's random values differ per seed, and a failure on any seed fails.
# One seed here shows that both validators pass; CI widens pluginval's random
# coverage with more seeds (NEBULON_VALIDATOR_SEEDS), about 20 s each.
seeds=${NEBULON_VALIDATOR_SEEDS:-1}
if [ -x "$validators/run-validators.sh" ]; then
  for seed in $seeds; do
    echo "== VST3 validators on $bundle (seed $seed)"
    "$validators/run-validators.sh" "$bundle" --strictness 10 --seed "$seed"
  done
elif [ -n "${NEBULON_VALIDATORS:-}" ]; then
  echo "!! NEBULON_VALIDATORS=$NEBULON_VALIDATORS holds no run-validators.sh" >&2
  exit 1
else
  echo "!! VST3 VALIDATORS NOT RUN: no shared/validators folder beside the repository"
  echo "!! ($(cd "$here/.." && pwd)/shared/validators); set NEBULON_VALIDATORS to the folder that holds run-validators.sh"
fi
