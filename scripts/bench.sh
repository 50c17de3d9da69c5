#!/usr/bin/env bash
# Builds the benchmarks in their own Release build folder (build/bench), runs them all and
# prints one table: every figure beside its baseline, measured in the same run, their ratio
# and the figure's target. --quick takes fewer samples. Needs curl (/usr/bin/curl) for the
# whole-search figure; scripts/install-deps.sh installs it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh

build=build/bench
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKIMORA_BENCH=ON \
  -DSKIMORA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target skimora_benchmarks

export QT_QPA_PLATFORM=offscreen
results=$(mktemp -d)
trap 'rm -rf "$results"' EXIT
benches="bench_harvest bench_view bench_run bench_startup bench_cli"
status=0
for bench in $benches; do
  echo "running $bench ..." >&2
  if ! "$build/bench/$bench" "$@" >"$results/$bench.out" 2>"$results/$bench.err"; then
    echo "$bench failed:" >&2
    cat "$results/$bench.err" >&2
    status=1
  fi
done

echo
{
  printf 'Figure\tValue\tBaseline\tBaseline value\tRatio\tTarget\tResult\n'
  for bench in $benches; do grep '^ROW' "$results/$bench.out" | cut -f2-; done
} | column -t -s $'\t'
echo
for bench in $benches; do grep '^NOTE' "$results/$bench.out" | cut -f2- | sed 's/^/  /'; done
exit $status
