#!/usr/bin/env bash
# Measures the LV2 build of every Nebulon model beside the delays a Linux user
# can install from Debian, all with lv2bench in one run, and prints each one's
# realtime factor (seconds of audio processed per second of wall-clock time).
#
#   scripts/lv2-compare.sh [--frames N] [--repeats R] [--nebulon-only] [BUNDLE]
#
# BUNDLE is the built Nebulon.lv2 folder (default: the Release build in build/,
# built first if it is missing). --frames is the audio per measurement (default
# 4800000, 100 s at lv2bench's 48 kHz), rounded to whole blocks of 512;
# --repeats runs every measurement R times in turn and keeps the fastest
# (default 3: the machine is shared, the fastest run is the least disturbed).
#
# lv2bench runs a plug-in with its control ports at their defaults, so each
# model is measured through a copy of the bundle whose "Program" port defaults
# to that model. Each copy keeps the plug-in's address (the binary answers to
# that one only) and is found through its own LV2_PATH. Before measuring, every
# copy renders a noise burst through lv2apply: the copy must sound exactly like
# the original bundle set to its model, and no two models alike.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)

frames=4800000
repeats=3
peers=1
bundle=""
while [ $# -gt 0 ]; do
  case "$1" in
    --frames) frames=$2; shift 2 ;;
    --repeats) repeats=$2; shift 2 ;;
    --nebulon-only) peers=0; shift ;;
    -h|--help) sed -n '2,12p' "$0" | sed 's/^# \{0,1\}//'; exit 0 ;;
    -*) echo "lv2-compare: unknown option $1" >&2; exit 2 ;;
    *) bundle=$1; shift ;;
  esac
done

readonly block=512 rate=48000 uri="https://www.example.com/nebulon/lv2"
if ! [[ "$frames" =~ ^[0-9]+$ && "$repeats" =~ ^[1-9][0-9]*$ ]] || [ "$frames" -lt "$block" ]; then
  echo "lv2-compare: --frames needs at least $block frames and --repeats a positive count" >&2
  exit 2
fi
frames=$(( frames / block * block ))

for tool in lv2bench lv2apply python3; do
  if ! command -v "$tool" > /dev/null; then
    echo "lv2-compare: $tool is missing (scripts/setup-packages.sh installs it)" >&2
    exit 1
  fi
done

if [ -z "$bundle" ]; then
  bundle="$here/build/Nebulon_artefacts/Release/LV2/Nebulon.lv2"
  if [ ! -f "$bundle/Nebulon.ttl" ]; then
    echo "== building the LV2 bundle"
    export CCACHE_BASEDIR="$here"
    cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=Release > /dev/null
    cmake --build "$here/build" --target Nebulon_LV2
  fi
fi
bundle=$(cd "$bundle" && pwd)
for file in manifest.ttl Nebulon.ttl Nebulon.so; do
  if [ ! -f "$bundle/$file" ]; then
    echo "lv2-compare: $bundle has no $file" >&2
    exit 1
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# The models' numbers and names, from the scale points of the "Program" port.
mapfile -t models < <(awk '
  /lv2:symbol "program"/ { inProgram = 1 }
  inProgram && /rdfs:label/ {
    match ($0, /rdfs:label "[^"]*"/); name = substr ($0, RSTART + 12, RLENGTH - 13)
    match ($0, /rdf:value [0-9]+/); value = substr ($0, RSTART + 10, RLENGTH - 10)
    print value "\t" name
  }
  inProgram && /^ *\]/ { exit }' "$bundle/Nebulon.ttl")
if [ "${#models[@]}" -lt 2 ]; then
  echo "lv2-compare: no model list found at the \"program\" port of $bundle/Nebulon.ttl" >&2
  exit 1
fi

# One bundle copy per model; the binary is shared through a link.
for entry in "${models[@]}"; do
  number=${entry%%$'\t'*}
  copy="$scratch/model-$number/Nebulon.lv2"
  mkdir -p "$copy"
  cp "$bundle/manifest.ttl" "$copy/"
  ln -s "$bundle/Nebulon.so" "$copy/Nebulon.so"
  awk -v model="$number" '
    /lv2:symbol "program"/ { inProgram = 1 }
    inProgram && /lv2:default/ { sub (/lv2:default [^ ;]+/, "lv2:default " model ".0"); edited = 1; inProgram = 0 }
    { print }
    END { if (! edited) exit 1 }' "$bundle/Nebulon.ttl" > "$copy/Nebulon.ttl" || {
    echo "lv2-compare: the \"program\" port of $bundle/Nebulon.ttl has no default to set" >&2
    exit 1
  }
done

# The check: a stereo noise burst, then silence for the echoes.
python3 - "$scratch/burst.wav" << 'EOF'
import struct, sys, wave
with wave.open(sys.argv[1], "wb") as out:
    out.setnchannels(2); out.setsampwidth(2); out.setframerate(48000)
    state, frames = 12345, bytearray()
    for i in range(48000):
        state = (state * 1103515245 + 12345) & 0x7fffffff
        left = (state >> 8) % 20000 - 10000 if i < 2400 else 0
        frames += struct.pack("<hh", left, -left // 2)
    out.writeframes(bytes(frames))
EOF
declare -A seen=()
for entry in "${models[@]}"; do
  number=${entry%%$'\t'*} name=${entry#*$'\t'}
  LV2_PATH="$scratch/model-$number" lv2apply -i "$scratch/burst.wav" -o "$scratch/copy.wav" "$uri"
  LV2_PATH="$(dirname "$bundle")" lv2apply -c program "$number" -i "$scratch/burst.wav" -o "$scratch/original.wav" "$uri"
  if ! cmp -s "$scratch/copy.wav" "$scratch/original.wav"; then
    echo "lv2-compare: the copy for $name does not sound like the bundle set to program $number" >&2
    exit 1
  fi
  sum=$(md5sum < "$scratch/copy.wav")
  if [ -n "${seen[$sum]:-}" ]; then
    echo "lv2-compare: $name sounds exactly like ${seen[$sum]}: the copies do not select different models" >&2
    exit 1
  fi
  seen[$sum]=$name
done

# Peers: address, name, what it is, channels, Debian package.
peerTable=(
  $'http://calf.sourceforge.net/plugins/VintageDelay\tCalf Vintage Delay\tclean\tstereo\tcalf-plugins'
  $'http://guitarix.sourceforge.net/plugins/gx_digital_delay_st_#_digital_delay_st_\tguitarix digital delay, stereo\tclean\tstereo\tguitarix-lv2'
  $'http://guitarix.sourceforge.net/plugins/gxtubedelay#tubedelay\tguitarix tube delay\tcharacter\tmono\tguitarix-lv2'
  $'http://guitarix.sourceforge.net/plugins/gxechocat#echocat\tguitarix EchoCat tape echo\tcharacter\tmono\tguitarix-lv2'
  $'http://guitarix.sourceforge.net/plugins/gxtape#tape\tguitarix tape machine\tcharacter, wow and flutter, no repeats\tmono\tguitarix-lv2'
  $'http://guitarix.sourceforge.net/plugins/gxtape_st#tape\tguitarix tape machine, stereo\tcharacter, wow and flutter, no repeats\tstereo\tguitarix-lv2'
  $'http://lsp-plug.in/plugins/lv2/art_delay_stereo\tLSP artistic delay, stereo\tclean\tstereo\tlsp-plugins-lv2'
  $'http://lsp-plug.in/plugins/lv2/slap_delay_stereo\tLSP slap-back delay, stereo\tclean\tstereo\tlsp-plugins-lv2'
)
present=()
if [ "$peers" = 1 ]; then
  installed=$(lv2ls 2> /dev/null || true)
  missing=""
  for entry in "${peerTable[@]}"; do
    IFS=$'\t' read -r peerUri _ _ _ package <<< "$entry"
    if grep -Fqx "$peerUri" <<< "$installed"; then
      present+=("$entry")
    elif [[ " $missing " != *" $package "* ]]; then
      missing="$missing $package"
    fi
  done
  if [ -n "$missing" ]; then
    echo "!! peers missing; to measure them too:"
    echo "   sudo apt-get install -y --no-install-recommends$missing"
  fi
fi

# lv2bench's -f line: block, frames, wall-clock seconds, address.
measure() { # LV2_PATH URI -> seconds; an empty LV2_PATH keeps the caller's search path
  local output
  if [ -n "$1" ]; then
    output=$(LV2_PATH="$1" lv2bench -f -b "$block" -n "$frames" "$2" 2> /dev/null || true)
  else
    output=$(lv2bench -f -b "$block" -n "$frames" "$2" 2> /dev/null || true)
  fi
  awk -v uri="$2" '$4 == uri && $3 > 0 { print $3; found = 1 } END { if (! found) print "nan" }' <<< "$output"
}
declare -A best=()
keep_fastest() { # KEY SECONDS
  if [ "$2" != nan ] && { [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit ! (a < b) }'; }; then
    best[$1]=$2
  fi
}
for (( run = 0; run < repeats; ++run )); do
  for entry in "${models[@]}"; do
    number=${entry%%$'\t'*}
    keep_fastest "model-$number" "$(measure "$scratch/model-$number" "$uri")"
  done
  for entry in "${present[@]}"; do
    peerUri=${entry%%$'\t'*}
    keep_fastest "$peerUri" "$(measure "" "$peerUri")"
  done
done

factor() { # SECONDS -> realtime factor
  awk -v s="${1:-nan}" -v n="$frames" -v r="$rate" 'BEGIN { if (s == "nan" || s <= 0) print "failed"; else printf "%.0f×\n", n / r / s }'
}
seconds=$(awk -v n="$frames" -v r="$rate" 'BEGIN { printf "%.1f", n / r }')
echo "lv2bench: $rate Hz, block $block, $frames frames ($seconds s of audio), fastest of $repeats"
echo "Nebulon (stereo), $bundle"
status=0
for entry in "${models[@]}"; do
  number=${entry%%$'\t'*} name=${entry#*$'\t'}
  result=$(factor "${best[model-$number]:-nan}")
  [ "$result" = failed ] && status=1
  printf '  %2d %-44s %8s\n' "$number" "$name" "$result"
done
if [ "${#present[@]}" -gt 0 ]; then
  echo "Peers"
  for entry in "${present[@]}"; do
    IFS=$'\t' read -r peerUri name kind channels _ <<< "$entry"
    printf '     %-44s %8s  %s, %s\n' "$name" "$(factor "${best[$peerUri]:-nan}")" "$channels" "$kind"
  done
fi
exit "$status"
