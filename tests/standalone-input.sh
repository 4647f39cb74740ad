#!/usr/bin/env bash
# Drives the standalone application with real pointer and keyboard input on
# the X server DISPLAY names, as a musician would, then quits it through its
# own close button, which saves the plug-in's state into
# $HOME/.config/Nebulon.settings (HOME is the first argument, prepared by the
# caller). The second argument names what to do:
#   gestures  grab the Delay Time knob of the unfolded time group (tempo
#             sync on) and drag it 1 pixel, then 18 pixels, up; type "abc"
#             into Feedback, "1e3" into Mix, "37 %" into Tone
#   shrink    drag the resize corner far to the top left
#   gestures+shrink  both
#   grow      drag the resize corner far to the bottom right
#   reopen    nothing: open and close
# Reports "opened: WIDTHxHEIGHT" (the window as it opened), "window: yes|no"
# and "exit: CODE", then anything the program printed.
set -u
home="$1" plan="$2" app="$3"
source "$(dirname "$0")/standalone-launch.sh"

launch_standalone "$home" "$app"
if [ "$window" = no ]; then
  kill -INT $pid 2> /dev/null; wait $pid
  echo "window: no"; echo "exit: $?"; cat "$home/out" "$home/err"; exit 0
fi
xdotool windowmove --sync "$win" 0 0
sleep 0.5
eval "$(xdotool getwindowgeometry --shell "$win")"
echo "opened: ${WIDTH}x${HEIGHT}"

# The editor's origin on the screen once its window is at 0, 0.
ox=4 oy=60
at() { xdotool mousemove $((ox + $1)) $((oy + $2)); }
glide() { # from x1 y1 to x2 y2 in small steps, as a hand moves
  local i
  for i in $(seq 0 8); do at $(($1 + ($3 - $1) * i / 8)) $(($2 + ($4 - $2) * i / 8)); sleep 0.03; done
}
drag() { # press at x y, move by dx dy in steps of a pixel (at most 20 steps), let go
  at "$1" "$2"; sleep 0.1; xdotool mousedown 1; sleep 0.1
  local i n=$(( ${4#-} > ${3#-} ? ${4#-} : ${3#-} ))
  [ "$n" -gt 20 ] && n=20   # long drags in twenty steps
  for i in $(seq 1 "$n"); do at $(($1 + $3 * i / n)) $(($2 + $4 * i / n)); sleep 0.02; done
  sleep 0.1; xdotool mouseup 1; sleep 0.2
}
type_into() { # click the value at x y, type the text, Return
  glide "$1" $(($2 + 30)) "$1" "$2"; xdotool click 1; sleep 0.2
  xdotool type --delay 30 "$3"; xdotool key Return; sleep 0.2
}

case "$plan" in
  gestures|gestures+shrink)
    # Pedal view at 800 x 668: the time group (312, 89, 85 x 115) unfolds to
    # three rows; with sync on, the Delay Time knob is the second row.
    glide 354 20 354 140
    sleep 0.3
    [ -n "${SHOT:-}" ] && import -window root "$SHOT"
    drag 354 246 0 -1
    drag 354 246 0 -18
    glide 354 246 354 20   # out of the group: it folds
    sleep 0.3
    type_into 496 192 "abc"       # Feedback's value
    type_into 566 296 "1e3"       # Mix's value
    type_into 637 192 "37 %"      # Tone's value
    glide 637 192 700 20
    ;;&
  *shrink|grow)
    # The resize corner, whatever the size: at the editor's bottom right,
    # inside the window's 4 pixel frame.
    eval "$(xdotool getwindowgeometry --shell "$win")"
    cx=$((WIDTH - 4 - 7 - ox)) cy=$((HEIGHT - 4 - 7 - oy))
    if [ "$plan" != grow ]; then drag $cx $cy $((-cx)) $((-cy)); else drag $cx $cy 1500 1500; fi
    ;;
  reopen) ;;
esac

# The window's own close button, at the right end of its title bar.
eval "$(xdotool getwindowgeometry --shell "$win")"
xdotool mousemove $((WIDTH - 14)) 12 click 1
for _ in $(seq 1 100); do kill -0 $pid 2> /dev/null || break; sleep 0.1; done
kill -INT $pid 2> /dev/null
wait $pid
echo "window: yes"
echo "exit: $?"
cat "$home/out" "$home/err"
