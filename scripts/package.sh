#!/usr/bin/env bash
# Builds the Debian package build-deb/nebulon_<version>_amd64.deb with CPack's
# DEB generator, then checks it with lintian (which must report no error).
#
# The package's build has a folder of its own, build-deb/: it compiles with
# Debian's hardening flags (dpkg-buildflags), so none of build/'s objects fit
# it; the compiler cache keeps its rebuilds short after the first.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1

# Every hardening feature; no debugging information (the binaries are stripped
# and no debug-symbol package is made) and no build path rewriting: the
# compiler's command lines do not name the checkout's folder, so the compiler
# cache serves a clone anywhere (CI builds in a fresh clone each time).
export DEB_BUILD_MAINT_OPTIONS="hardening=+all reproducible=-fixfilepath,-fixdebugpath"
export DEB_CFLAGS_MAINT_STRIP="-g" DEB_CXXFLAGS_MAINT_STRIP="-g"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cflags="$(dpkg-buildflags --get CFLAGS) $cppflags"
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $cppflags"
ldflags=$(dpkg-buildflags --get LDFLAGS)

cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_C_FLAGS="$cflags" -DCMAKE_CXX_FLAGS="$cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" -DCMAKE_MODULE_LINKER_FLAGS="$ldflags" \
  -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DNEBULON_RENDER_DEFAULT_PLUGIN=/usr/lib/vst3/Nebulon.vst3
cmake --build build-deb --target Nebulon_VST3 Nebulon_LV2 Nebulon_Standalone nebulon_render nebulon_vst3_presets

rm -f build-deb/nebulon_*.deb
(cd build-deb && cpack -G DEB)
packages=(build-deb/nebulon_*_amd64.deb)
[ -f "${packages[0]}" ] || { echo "!! cpack made no package" >&2; exit 1; }
package=${packages[0]}

echo "== lintian $package"
# Errors fail the build, and so does any hardening tag (lintian reports some
# only as information); warnings are listed (the README says why each is left).
if ! report=$(lintian --display-info --tag-display-limit 0 --fail-on none "$package" 2>&1); then
  echo "$report"
  echo "!! lintian did not run to the end" >&2
  exit 1
fi
report=$(grep -v "running with root privileges" <<< "$report" || true)
[ -n "$report" ] && echo "$report"
if grep -qE '^E: |^[A-Z]: [^ ]+: hardening-' <<< "$report"; then
  echo "!! lintian reports an error or a binary without hardening" >&2
  exit 1
fi
echo "Built $package"
