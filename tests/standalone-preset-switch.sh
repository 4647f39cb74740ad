#!/usr/bin/env bash
# Works the Pedal view's "PRESET / SAVE" foot switch of the standalone
# application with real pointer input on the X server DISPLAY names (the test
# suite's own virtual one): a press held for 1.5 s, then a short click; then
# closes it with its own close button (which saves its state) and reports:
#   window: yes|no, exit: CODE, state: the saved state as the application
#   stores it (its own base-64 form), then anything the application printed.
set -u
app="$1"
source "$(dirname "$0")/standalone-launch.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
null_audio_home "$scratch"
launch_standalone "$scratch" "$app" XDG_DATA_HOME="$scratch/data"

if [ "$window" = yes ]; then
  # With no window manager, a window at the origin has the editor (the
  # Pedal view, 800 x 668) at (4, 60), below the application's title row
  # and its notice; the switch's centre is at (400, 539) in the editor.
  xdotool windowmove "$win" 0 0
  sleep 1
  xdotool mousemove 404 599
  sleep 0.2
  xdotool mousedown 1
  sleep 1.5
  xdotool mouseup 1
  sleep 0.5
  xdotool click 1
  sleep 0.5
  # The close button at the title row's right end saves the state (SIGINT
  # and SIGTERM quit without saving).
  eval "$(xdotool getwindowgeometry --shell "$win")"
  xdotool mousemove $((WIDTH - 14)) 12 click 1
  for _ in $(seq 1 50); do
    kill -0 $pid 2> /dev/null || break
    sleep 0.1
  done
fi

kill -INT $pid 2> /dev/null
wait $pid
code=$?
echo "window: $window"
echo "exit: $code"
state=$(sed -n 's/.*name="filterState" val="\([^"]*\)".*/\1/p' "$scratch/.config/Nebulon.settings" 2> /dev/null)
echo "state: $state"
cat "$scratch/out" "$scratch/err"
