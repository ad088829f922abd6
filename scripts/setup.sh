#!/usr/bin/env bash
# Sets up a Debian machine, builds, and runs either the demonstration road
# ("demo") or every test ("test"). Installs only from Debian's packages.
set -euo pipefail
cd "$(dirname "$0")/.."

mode=${1:-}
case "$mode" in
  demo|test) ;;
  *) echo "usage: scripts/setup.sh demo|test" >&2; exit 2 ;;
esac

# clang and its runtimes build the fuzz targets (scripts/fuzz.sh); stb_dxt is
# the DXT benchmark's peer; the GL headers and Mesa's EGL give the texture
# path's tests a software renderer (the plug-ins link no GL library).
packages=(cmake ninja-build g++ pkg-config libopencv-dev libgtest-dev libbenchmark-dev clang libclang-rt-dev libstb-dev
  libgl-dev libegl-dev libegl1 libegl-mesa0 libgl1-mesa-dri)
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
fi

# The test build treats warnings as errors, so a new warning cannot land.
werror=OFF
[ "$mode" = test ] && werror=ON
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DVNT_WERROR=$werror
cmake --build build

jobs=$(nproc)
case "$mode" in
  demo) build/bin/vnthost demo ;;
  test) ctest --test-dir build --output-on-failure -j "$jobs" ;;
esac
