#!/usr/bin/env bash
# Remakes the fuzzers' seed media files (tests/fuzz/seeds) from the library's
# own writer road. Needs a finished build in build/.
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --build build --target make_seed_corpus
corpus=tests/fuzz/seeds
rm -rf "$corpus"
build/tests/fuzz/make_seed_corpus "$corpus"
echo "$(ls "$corpus" | wc -l) seed files in $corpus"
