#!/usr/bin/env bash
# From a fresh Debian machine to an installed plug-in: system packages, a
# Release build, the bundle copied to ~/.vst3, and a short demo rendered
# through it.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# Cache hits across clones: paths below the repository count as relative.
export CCACHE_BASEDIR="$here"

bash scripts/setup-packages.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build --target Nebulon_VST3 Nebulon_LV2 Nebulon_Standalone nebulon_render nebulon_vst3_presets

mkdir -p "$HOME/.vst3"
rm -rf "$HOME/.vst3/Nebulon.vst3"
cp -R build/Nebulon_artefacts/Release/VST3/Nebulon.vst3 "$HOME/.vst3/"
echo "Installed $HOME/.vst3/Nebulon.vst3"

# The factory presets as VST3 preset files: build/presets/vst3/ holds
# <vendor>/Nebulon/, which hosts list as the user's presets under ~/.vst3/presets.
mkdir -p "$HOME/.vst3/presets"
for vendor in build/presets/vst3/*/; do
  rm -rf "$HOME/.vst3/presets/$(basename "$vendor")/Nebulon"
  mkdir -p "$HOME/.vst3/presets/$(basename "$vendor")"
  cp -R "$vendor/Nebulon" "$HOME/.vst3/presets/$(basename "$vendor")/"
  echo "Installed the VST3 presets into $HOME/.vst3/presets/$(basename "$vendor")/Nebulon"
done

mkdir -p "$HOME/.lv2"
rm -rf "$HOME/.lv2/Nebulon.lv2"
cp -R build/Nebulon_artefacts/Release/LV2/Nebulon.lv2 "$HOME/.lv2/"
echo "Installed $HOME/.lv2/Nebulon.lv2"

# The standalone program, with a desktop entry so it shows in the desktop's menu.
mkdir -p "$HOME/.local/bin" "$HOME/.local/share/applications" "$HOME/.local/share/icons/hicolor/scalable/apps"
install -m 755 build/Nebulon_artefacts/Release/Standalone/Nebulon "$HOME/.local/bin/Nebulon"
install -m 644 resources/art/144-logo.svg "$HOME/.local/share/icons/hicolor/scalable/apps/nebulon.svg"
# The package's desktop entry, starting the program from where it is installed here.
sed "s|^Exec=.*|Exec=$HOME/.local/bin/Nebulon|" packaging/nebulon.desktop > "$HOME/.local/share/applications/nebulon.desktop"
echo "Installed $HOME/.local/bin/Nebulon and its desktop entry"

mkdir -p out
./build/tools/nebulon_render docs/demo/plucks.wav out/demo-analog.wav program=1 delayTime=375 feedback=55 mix=45
./build/tools/nebulon_render docs/demo/plucks.wav out/demo-digital.wav program=11 delayTime=250 feedback=40 mix=40
echo "Rendered out/demo-analog.wav and out/demo-digital.wav"
