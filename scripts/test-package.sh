#!/usr/bin/env bash
# Tests the Debian package as installed: installs it with dpkg, checks every
# part from the system folders alone, then removes it and checks that none of
# its files are left. It changes the system, so it runs only as root and only
# when asked (CI sets NEBULON_TEST_INSTALL=1); elsewhere it says it skipped.
#
#   NEBULON_TEST_INSTALL=1 bash scripts/test-package.sh [package.deb]
#
# The plug-in hosting test runs the suite's hosted-bundle tests
# (build/tests/nebulon_tests, built by scripts/test.sh) on the installed bundle.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"

if [ "${NEBULON_TEST_INSTALL:-0}" != "1" ]; then
  echo "!! PACKAGE INSTALL TEST SKIPPED: it installs into /usr; NEBULON_TEST_INSTALL=1 runs it (CI does)"
  exit 0
fi
if [ "$(id -u)" -ne 0 ]; then
  echo "!! PACKAGE INSTALL TEST SKIPPED: dpkg -i needs root"
  exit 0
fi

if [ $# -ge 1 ]; then
  package=$1
else
  packages=(build-deb/nebulon_*_amd64.deb)
  package=${packages[0]}
fi
[ -f "$package" ] || { echo "!! no package at $package: run scripts/package.sh first" >&2; exit 1; }
tests=build/tests/nebulon_tests
[ -x "$tests" ] || { echo "!! no $tests: run scripts/test.sh first" >&2; exit 1; }
if dpkg-query -W -f='${Status}' nebulon 2>/dev/null | grep -q "install ok installed"; then
  echo "!! nebulon is installed already; this test installs and removes it, so it leaves it alone" >&2
  exit 1
fi

uri="https://www.example.com/nebulon/lv2"
work=$(mktemp -d)
installed=0
files="$work/files"
remove_package() {
  if [ "$installed" = "1" ]; then
    echo "== dpkg -r nebulon"
    dpkg -r nebulon >/dev/null
    installed=0
  fi
}
trap 'status=$?; remove_package || status=1; rm -rf "$work"; exit $status' EXIT

echo "== dpkg -i $package"
installed=1
dpkg -i "$package"
dpkg-query -L nebulon > "$files"

# Only the system folders may answer: an empty home (no ~/.lv2, ~/.vst3 or
# ~/.local), the LV2 search path on /usr/lib/lv2 alone, the VST3 tests and the
# renderer on /usr/lib/vst3.
export HOME="$work/home" LV2_PATH=/usr/lib/lv2
mkdir -p "$HOME"

echo "== every program and plug-in finds the libraries it links"
while read -r path; do
  [ -f "$path" ] && file -b "$path" | grep -q '^ELF' || continue
  if grep -q 'not found' <<< "$(ldd "$path")"; then
    ldd "$path"
    echo "!! $path links a library that is not installed" >&2
    exit 1
  fi
done < "$files"

echo "== lv2info: the plug-in's bundle under /usr/lib/lv2"
lv2info "$uri" > "$work/lv2info.txt"
grep -q "Bundle: *file:///usr/lib/lv2/Nebulon.lv2/" "$work/lv2info.txt" ||
  { cat "$work/lv2info.txt"; echo "!! lv2info does not show the bundle under /usr/lib/lv2" >&2; exit 1; }

# A stereo impulse at 100 ms; the Digital model with one echo 250 ms later.
python3 - "$work/impulse.wav" <<'PY'
import struct, sys, wave
rate, frames = 48000, 48000
data = bytearray(frames * 4)
struct.pack_into("<hh", data, 4800 * 4, 16384, 16384)
with wave.open(sys.argv[1], "wb") as w:
    w.setnchannels(2); w.setsampwidth(2); w.setframerate(rate); w.writeframes(bytes(data))
PY
check_echo() {  # check_echo FILE: the dry impulse at 100 ms, its echo at 350 ms
  python3 - "$1" <<'PY'
import array, math, struct, sys
raw = open(sys.argv[1], "rb").read()
pos, fmt, body = 12, None, b""
while pos + 8 <= len(raw):
    cid, size = raw[pos:pos + 4], struct.unpack_from("<I", raw, pos + 4)[0]
    if cid == b"fmt ":
        tag, channels, rate = struct.unpack_from("<HHI", raw, pos + 8)
        bits = struct.unpack_from("<H", raw, pos + 22)[0]
        if tag == 0xFFFE:
            tag = struct.unpack_from("<H", raw, pos + 32)[0]
        fmt = (tag, channels, rate, bits)
    elif cid == b"data":
        body = raw[pos + 8:pos + 8 + size]
        break
    pos += 8 + size + (size & 1)
tag, channels, rate, bits = fmt
codes = {(3, 32): ("f", 1.0), (1, 16): ("h", 32768.0), (1, 32): ("i", 2147483648.0)}
if (tag, bits) not in codes:
    sys.exit(f"unexpected WAV format {fmt}")
code, scale = codes[(tag, bits)]
samples = array.array(code, body)
ms = lambda t: int(t * rate / 1000)
assert all(math.isfinite(v) for v in samples), "output is not finite"
for c in range(channels):
    x = [v / scale for v in samples[c::channels]]
    later = [abs(v) for v in x[ms(150):]]
    loudest = max(later)
    echo_at = (ms(150) + later.index(loudest)) * 1000.0 / rate
    assert abs(echo_at - 350.0) < 2.0 and loudest > 0.02, f"channel {c}: loudest echo at {echo_at:.1f} ms, {loudest:.4f}"
    assert max(abs(v) for v in x[ms(95):ms(105)]) > 0.05, f"channel {c}: no dry impulse at 100 ms"
print(f"{sys.argv[1]}: dry impulse at 100 ms, echo at 350 ms on {channels} channels")
PY
}

echo "== the same factory presets from LV2 (lv2info) and as VST3 files in /usr/share/vst3/presets"
sed -n '/^\tPresets:/,/^\t[A-Z]/{/^\t  /s/^[[:space:]]*//p}' "$work/lv2info.txt" | sort > "$work/lv2-presets.txt"
find /usr/share/vst3/presets/Orvane/Nebulon -name '*.vstpreset' -printf '%f\n' | sed 's/\.vstpreset$//' | sort > "$work/vst3-presets.txt"
if [ ! -s "$work/vst3-presets.txt" ] || ! diff "$work/lv2-presets.txt" "$work/vst3-presets.txt"; then
  echo "!! the installed LV2 and VST3 presets differ, or there are none" >&2
  exit 1
fi
echo "$(wc -l < "$work/vst3-presets.txt") presets in both"

echo "== lv2apply: the installed LV2 plug-in renders"
lv2apply -i "$work/impulse.wav" -o "$work/lv2.wav" -c program 11 -c delayTime 250 -c feedback 0 -c mix 50 "$uri"
check_echo "$work/lv2.wav"

echo "== nebulon-render --list-models"
nebulon-render --list-models | tee "$work/models.txt"
[ "$(wc -l < "$work/models.txt")" -eq 11 ] && grep -q "Digital" "$work/models.txt" ||
  { echo "!! nebulon-render --list-models does not list the eleven models" >&2; exit 1; }

# Read the whole text first: grep -q stops at the first match, and the writer's
# SIGPIPE would fail the pipeline under pipefail.
help_text=$(nebulon-render --help 2>&1)
grep -q "^usage: nebulon-render " <<< "$help_text" ||
  { echo "!! nebulon-render --help does not give its installed name" >&2; exit 1; }

echo "== nebulon-render through /usr/lib/vst3/Nebulon.vst3 (its default)"
(cd "$work" && nebulon-render impulse.wav vst3.wav program=11 delayTime=250 feedback=0 mix=50 --tail 0)
check_echo "$work/vst3.wav"

echo "== the installed VST3 bundle and presets through JUCE's hosting: the suite's tests of the built ones"
NEBULON_TEST_VST3_BUNDLE=/usr/lib/vst3/Nebulon.vst3 NEBULON_TEST_VST3_PRESETS=/usr/share/vst3/presets \
  "$tests" --gtest_filter='HostedBundle.*:HostedState.*:PresetFiles.OneVstPreset*:PresetFiles.EveryVstPreset*'

echo "== desktop-file-validate"
desktop-file-validate /usr/share/applications/nebulon.desktop
grep -qx "Exec=nebulon" /usr/share/applications/nebulon.desktop && command -v nebulon > /dev/null

echo "== manual pages"
for page in nebulon nebulon-render; do
  [ -f "/usr/share/man/man1/$page.1.gz" ] || { echo "!! no manual page for $page" >&2; exit 1; }
done

remove_package
echo "== nothing of the package is left"
left=0
while read -r path; do
  case "$path" in
    # Folders other packages share stay: only their own contents must go.
    /|/.|/usr|/usr/bin|/usr/lib|/usr/lib/lv2|/usr/lib/vst3|/usr/share|/usr/share/applications|/usr/share/doc|\
    /usr/share/icons|/usr/share/icons/hicolor|/usr/share/icons/hicolor/scalable|/usr/share/icons/hicolor/scalable/apps|\
    /usr/share/man|/usr/share/man/man1|/usr/share/vst3|/usr/share/vst3/presets) continue ;;
  esac
  if [ -e "$path" ] || [ -L "$path" ]; then
    echo "!! left behind: $path" >&2
    left=1
  fi
done < "$files"
[ "$left" = "0" ]
echo "Package test passed: $package installed, worked from the system folders and left nothing behind"
