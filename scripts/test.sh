#!/usr/bin/env bash
# Sets up, builds and runs every test, headless: once built with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, once built with clang, so that the project stays sound under both
# compilers the machine has.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKIMORA_SANITIZE=ON -DSKIMORA_TESTS=ON
cmake --build "$build" --parallel

clang_build=build/test-clang
cmake -S . -B "$clang_build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=Debug \
  -DSKIMORA_TESTS=ON
cmake --build "$clang_build" --parallel

# A few seconds of every fuzz target, as a smoke test of the fuzz build (clang) and of the
# targets and their seeds. It runs first so that the test summaries close the output.
scripts/fuzz.sh 5

export QT_QPA_PLATFORM=offscreen
echo "== tests of the clang build"
ctest --test-dir "$clang_build" --output-on-failure --parallel "$(nproc)" "$@"

echo "== tests of the g++ build, under AddressSanitizer and UndefinedBehaviorSanitizer"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
