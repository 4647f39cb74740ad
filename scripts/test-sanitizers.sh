#!/usr/bin/env bash
# CI's second stage, after the README's test command (scripts/test.sh): the
# sanitizer builds of the tests, each in its own folder (ccache keeps rebuilds
# short): AddressSanitizer with UndefinedBehaviorSanitizer over the whole
# suite, the leak checker over the editor, widget and hosting tests, and
# ThreadSanitizer over the tests that change parameters, "Program" and state
# from several threads while audio runs. Two builds from nothing and three
# runs take far longer than the README's command may, so it is a stage of its
# own; run it before landing changes to threading, state or the editor's
# lifetime.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Cache hits across clones: paths below the repository count as relative.
export CCACHE_BASEDIR="$here"
# The sanitizer builds carry debug information; without this ccache would
# also hash the clone's folder and no other clone would hit their objects.
export CCACHE_NOHASHDIR=1

# The LV2 tests load the plug-in into programs from outside the build (the LV2
# host tools), which cannot load an instrumented one; they and the standalone
# program's test run on the plain build, in the README's test command.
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
echo "== Sanitizer stage passed"
