# Sourced by the standalone application's test scripts: starts the program
# as a user would, on the X server DISPLAY names (the test suite's own
# virtual one), and waits for its window.
#
#   launch_standalone HOME APP [NAME=VALUE ...]
#       runs APP with HOME as its home folder (and the settings given) in the
#       background, its output in HOME/out and HOME/err; sets pid, and window
#       (yes|no) and win (the window's ID) once its window shows, within 15 s
#       or when the program ends first
#   null_audio_home HOME
#       makes HOME with a null ALSA device, so no sound card is opened

: "${DISPLAY:?no X server named: the test suite runs this on its own virtual one}"

null_audio_home() {
  mkdir -p "$1"
  printf 'pcm.!default { type null }\n' > "$1/.asoundrc"
}

launch_standalone() {
  local home="$1" app="$2"
  shift 2
  env HOME="$home" "$@" "$app" > "$home/out" 2> "$home/err" &
  pid=$!
  window=no win=
  for _ in $(seq 1 150); do
    win=$(xdotool search --onlyvisible --pid $pid --name '^Nebulon$' 2> /dev/null | head -n 1)
    if [ -n "$win" ]; then window=yes; break; fi
    kill -0 $pid 2> /dev/null || break
    sleep 0.1
  done
}
