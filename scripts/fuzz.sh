#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, ASan, UBSan) in build-fuzz/
# and runs each for SECONDS (default 300) on all cores, starting from the
# committed seed media files, the reproducers of its past findings and the
# format's dictionary. What a run learns stays in fuzz-corpus/<target> (not committed);
# a finding stops the run, lands in fuzz-findings/ and makes this script fail.
# Minimise a finding with: build-fuzz/tests/fuzz/<target> -minimize_crash=1 FILE
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-300}
case "$seconds" in
  ''|*[!0-9]*) echo "usage: scripts/fuzz.sh [SECONDS]" >&2; exit 2 ;;
esac
targets=(reader_road reader_plugin)

CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNT_FUZZ=ON \
  -DVNT_BENCHMARKS=OFF >/dev/null
cmake --build build-fuzz --target "${targets[@]}"

mkdir -p fuzz-findings
for target in "${targets[@]}"; do
  mkdir -p "fuzz-corpus/$target"
  echo "fuzzing $target for ${seconds}s on $(nproc) cores"
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    "build-fuzz/tests/fuzz/$target" -fork="$(nproc)" -max_total_time="$seconds" -timeout=10 \
    -dict=tests/fuzz/reader_road.dict -artifact_prefix="fuzz-findings/$target-" -print_final_stats=1 \
    "fuzz-corpus/$target" tests/fuzz/seeds "tests/fuzz/reproducers/$target" 2>&1 \
    | grep -vE '^#[0-9]+.*(NEW|REDUCE|pulse)' || true
  # The pipe hides libFuzzer's status: a finding leaves an artifact.
  if compgen -G "fuzz-findings/$target-*" >/dev/null; then
    echo "fuzz: $target found something: $(ls fuzz-findings/$target-*)" >&2
    exit 1
  fi
done
echo "fuzz: nothing found"
