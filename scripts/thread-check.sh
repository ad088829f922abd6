#!/usr/bin/env bash
# Builds the pool, allocator, pipeline and codec tests with ThreadSanitizer in
# build-tsan/ and runs them; OpenCV's parallel loops run there on threads the
# sanitizer can see (tests/common/InstrumentedParallelBackend.cpp), so
# nothing needs suppressing.
set -euo pipefail
cd "$(dirname "$0")/.."

tests=(frame_tests pipeline_tests packing_tests ycbcr_tests dxt_tests)
cmake -S . -B build-tsan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVNT_SANITIZE_THREAD=ON -DVNT_BENCHMARKS=OFF \
  -DVNT_WERROR=ON >/dev/null
cmake --build build-tsan --target "${tests[@]}"
for test in "${tests[@]}"; do
  binary=$(find build-tsan/tests -name "$test" -type f -perm -u+x | head -n 1)
  echo "thread-check: $test"
  TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 "$binary" --gtest_brief=1
done
echo "thread-check: passed"
