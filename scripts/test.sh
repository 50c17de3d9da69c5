#!/usr/bin/env bash
# Sets up, builds with AddressSanitizer and UndefinedBehaviorSanitizer, and runs every test,
# headless.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/test
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKIMORA_SANITIZE=ON -DSKIMORA_TESTS=ON
cmake --build "$build" --parallel

# A few seconds of every fuzz target, as a smoke test of the fuzz build (clang) and of the
# targets and their seeds. It runs first so that the test summary closes the output.
if command -v clang++ >/dev/null 2>&1; then
  scripts/fuzz.sh 5
fi

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@"
