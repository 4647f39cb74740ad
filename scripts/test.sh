#!/usr/bin/env bash
# Builds everything (Release, incremental in build/) and runs the whole test
# suite, then the public VST3 validators on the freshly built bundle, then the
# sanitizer builds of the tests (skipped with NEBULON_SKIP_SANITIZERS=1).
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Cache hits across clones: paths below the repository count as relative.
export CCACHE_BASEDIR="$here"
# The sanitizer builds carry debug information; without this ccache would
# also hash the clone's folder and no other clone would hit their objects.
export CCACHE_NOHASHDIR=1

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

# Sanitizer builds, each in its own folder (ccache keeps rebuilds short):
# AddressSanitizer with UndefinedBehaviorSanitizer over the whole suite, and
# ThreadSanitizer over the tests that change parameters, "Program" and state
# from several threads while audio runs. NEBULON_SKIP_SANITIZERS=1 skips them
# for a quick run before landing; CI runs them.
if [ "${NEBULON_SKIP_SANITIZERS:-0}" = "1" ]; then
  echo "!! SANITIZER BUILDS SKIPPED (NEBULON_SKIP_SANITIZERS=1)"
else
  # Tests that start programs from outside the build (the LV2 host tools, a
  # virtual X server) cannot load an instrumented plug-in; the plain build
  # above runs them.
  uninstrumented_hosts='Lv2*:Standalone*'

  echo "== AddressSanitizer + UndefinedBehaviorSanitizer: the test suite"
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEBULON_SANITIZE=address
  cmake --build build-asan --target nebulon_tests
  # The leak checker's tracer crashes at the exit of the whole suite on this
  # platform, so the whole suite runs without it and the editor, widget and
  # hosting tests (where windows, listeners and posted calls come and go)
  # run again with it.
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
  export UBSAN_OPTIONS
  ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
    ./build-asan/tests/nebulon_tests --gtest_filter="-$uninstrumented_hosts"
  echo "== AddressSanitizer with the leak checker: editor, widgets and hosting"
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
    ./build-asan/tests/nebulon_tests --gtest_filter='HostedEditor*:SwitchWidgets*:KnobWidgets*:Editor*:HostedBundle*:HostedState*:LookAndFeel*'

  echo "== ThreadSanitizer: parameters, Program and state changed from several threads while audio runs"
  cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DNEBULON_SANITIZE=thread
  cmake --build build-tsan --target nebulon_tests
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 \
    ./build-tsan/tests/nebulon_tests --gtest_filter='RealTimeSafety.*:ProcessorModels.ParameterChangesNeverReachAModelBeingReplaced:State.*Thread*:HostedState.*:HostedRealTime.*:AudioEffectConcurrency.*:*ParameterChangesFromTwoThreads*:EditorControls.*AnotherThread*:SwitchWidgets.*Thread*:KnobWidgets.*Thread*'
fi
