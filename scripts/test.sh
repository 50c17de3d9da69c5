#!/usr/bin/env bash
# Sets up, builds and runs every test, headless: once built with g++ under AddressSanitizer and
# UndefinedBehaviorSanitizer, once built with clang, so that the project stays sound under both
# compilers the machine has; a few seconds of every fuzz target; and the Debian package test.
# Every suite runs even when an earlier one fails; the script fails at the end, naming each
# suite that failed. Arguments go to both ctest runs (e.g. -R tst_keyboard); with any, the
# package test runs only where they pick it among the g++ build's tests.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

failed=()
# Runs one suite, and keeps its name when it fails.
suite() {
  local name=$1
  shift
  echo "== $name"
  if "$@"; then
    return 0
  fi
  echo "== $name: FAILED"
  failed+=("$name")
  return 1
}

build=build/test
clang_build=build/test-clang
configure_and_build() {
  local folder=$1
  shift
  cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKIMORA_TESTS=ON "$@" &&
    cmake --build "$folder" --parallel
}

gcc_built=false
clang_built=false
suite "g++ build, with the sanitizers" configure_and_build "$build" -DSKIMORA_SANITIZE=ON &&
  gcc_built=true
suite "clang build" configure_and_build "$clang_build" -DCMAKE_CXX_COMPILER=clang++ &&
  clang_built=true

# The fuzz build (clang) and the targets with their seeds, as a smoke test. It runs first so
# that the test summaries close the output.
suite "fuzz smoke" scripts/fuzz.sh 5 || true

export QT_QPA_PLATFORM=offscreen
if $clang_built; then
  suite "tests of the clang build" \
    ctest --test-dir "$clang_build" --output-on-failure --parallel "$(nproc)" "$@" || true
fi

if $gcc_built; then
  export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_string_checks=1"
  export LSAN_OPTIONS="suppressions=$PWD/scripts/lsan.supp:print_suppressions=0"
  export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
  if (($# == 0)); then
    suite "tests of the g++ build, under AddressSanitizer and UndefinedBehaviorSanitizer" \
      ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" -E '^package$' || true
    suite "package test" ctest --test-dir "$build" --output-on-failure -R '^package$' || true
  else
    suite "tests of the g++ build, under AddressSanitizer and UndefinedBehaviorSanitizer" \
      ctest --test-dir "$build" --output-on-failure --parallel "$(nproc)" "$@" || true
  fi
fi

if ((${#failed[@]} > 0)); then
  echo "== failed:"
  printf '   %s\n' "${failed[@]}"
  exit 1
fi
echo "== every suite passed"
