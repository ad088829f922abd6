#!/usr/bin/env bash
# Checks what an install delivers, and that the plug-ins build against a host
# SDK given from outside: the stand-in, installed into a prefix of its own as
# if it were the host's SDK. Needs a finished build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A plain install is the two plug-ins and nothing else.
cmake --install build --prefix "$work/plain" >/dev/null
installed=$(cd "$work/plain" && find . -type f -o -type l | sort | tr '\n' ' ')
if [ "$installed" != "./vntReader.so ./vntWriter.so " ]; then
  echo "install-check: a plain install holds: $installed" >&2
  exit 1
fi

# The plug-ins built against the stand-in as an outside SDK, then run. Built
# unoptimised: what is checked is the build, not the speed.
cmake --install build --component HostSdkStandIn --prefix "$work/sdk" >/dev/null
cmake -S . -B build-sdk -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVNT_WERROR=ON -DVNT_BENCHMARKS=OFF \
  -DVNT_HOST_SDK="$work/sdk" >/dev/null
cmake --build build-sdk --target vntWriter vntReader
cmake --install build-sdk --prefix "$work/host-plugins" >/dev/null
build/bin/vnthost demo --size 64x32 --plugins "$work/host-plugins"
echo "install-check: passed"
