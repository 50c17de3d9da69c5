#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given number of seconds (default 60),
# all at once, seeded from the test fixtures. Findings are written to build/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSKIMORA_SANITIZE=ON -DSKIMORA_FUZZ=ON -DSKIMORA_TESTS=OFF >/dev/null
readers="infoseek altavista excite hotbot lycos webcrawler yahoo"
targets="fuzz_resultlist fuzz_httpparser fuzz_encodeurl"
for r in $readers; do targets="$targets fuzz_reader_$r"; done
# shellcheck disable=SC2086
cmake --build "$build" --parallel --target $targets

mkdir -p "$build/findings"
pids=()
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus"
  case $t in
    fuzz_reader_*) cp -n tests/e2e/data/*.html "$corpus/" ;;
    *) cp -n fuzz/seeds/"${t#fuzz_}"/* "$corpus/" ;;
  esac
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/$t" "$corpus" -max_total_time="$seconds" -print_final_stats=1 \
      -artifact_prefix="$build/findings/$t-" >"$build/findings/$t.log" 2>&1 &
  pids+=("$!")
done
status=0
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || true
done
for t in $targets; do
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$build/findings/$t.log" | tail -1)
  if grep -q -E "ERROR: libFuzzer|ERROR: AddressSanitizer|runtime error|deadly signal" "$build/findings/$t.log"; then
    printf '%-24s %12s runs  FINDING (see %s)\n' "$t" "${runs:-?}" "$build/findings/$t.log"
    status=1
  else
    printf '%-24s %12s runs  no findings\n' "$t" "${runs:-?}"
  fi
done
exit $status
