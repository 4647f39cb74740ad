#!/usr/bin/env bash
# Starts the standalone application on the X server DISPLAY names (the test
# suite's own virtual one) with a null ALSA device, waits for its window, asks
# it to quit as a desktop session would (SIGINT), and reports what happened:
#   window: yes|no, exit: CODE, then anything the application printed.
set -u
app="$1"
source "$(dirname "$0")/standalone-launch.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
null_audio_home "$scratch"
launch_standalone "$scratch" "$app"
sleep 0.3
kill -INT $pid 2> /dev/null
wait $pid
code=$?
echo "window: $window"
echo "exit: $code"
cat "$scratch/out" "$scratch/err"
