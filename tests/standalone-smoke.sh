#!/usr/bin/env bash
# Starts the standalone application on the X server DISPLAY names (the test
# suite's own virtual one) with a null ALSA device, waits for its window, asks
# it to quit as a desktop session would (SIGINT), and reports what happened:
#   window: yes|no, exit: CODE, then anything the application printed.
set -u
app="$1"
: "${DISPLAY:?no X server named: the test suite runs this on its own virtual one}"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/home"
printf 'pcm.!default { type null }\n' > "$scratch/home/.asoundrc"

HOME="$scratch/home" "$app" > "$scratch/out" 2> "$scratch/err" &
pid=$!
window=no
for _ in $(seq 1 150); do
  if xdotool search --onlyvisible --name "^Nebulon$" > /dev/null 2>&1; then window=yes; break; fi
  kill -0 $pid 2> /dev/null || break
  sleep 0.1
done
sleep 0.3
kill -INT $pid 2> /dev/null
wait $pid
code=$?
echo "window: $window"
echo "exit: $code"
cat "$scratch/out" "$scratch/err"
