#!/usr/bin/env bash
# Builds the benchmarks in their own Release build folder (build/bench), runs them all and
# prints one table: every figure beside its baseline, measured in the same run, their ratio
# and the figure's target ("-" for a row to watch, which has none), then notes on what each
# row measured. --quick takes fewer samples. Needs curl (/usr/bin/curl) for the whole-search
# figures and xvfb-run for the start-up figures under Xvfb; scripts/install-deps.sh installs
# both. Without xvfb-run the Xvfb rows are left out, with a note that says so.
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
benches="bench_readers bench_lists bench_search bench_startup"
status=0
for bench in $benches; do
  echo "running $bench ..." >&2
  if ! "$build/bench/$bench" "$@" >"$results/$bench.out" 2>"$results/$bench.err"; then
    echo "$bench failed:" >&2
    cat "$results/$bench.err" >&2
    status=1
  fi
done

# Start-up again on a real X server: Xvfb, the window system's own virtual screen.
benches="$benches bench_startup_xvfb"
if command -v xvfb-run >/dev/null 2>&1; then
  echo "running bench_startup under Xvfb ..." >&2
  if ! QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build/bench/bench_startup" "$@" >"$results/bench_startup_xvfb.out" \
    2>"$results/bench_startup_xvfb.err"; then
    echo "bench_startup under Xvfb failed:" >&2
    cat "$results/bench_startup_xvfb.err" >&2
    status=1
  fi
else
  printf 'NOTE\tstart-up under Xvfb left out: no xvfb-run (scripts/install-deps.sh installs xvfb)\n' \
    >"$results/bench_startup_xvfb.out"
fi

echo
{
  printf 'Figure\tValue\tBaseline\tBaseline value\tRatio\tTarget\tResult\n'
  for bench in $benches; do grep '^ROW' "$results/$bench.out" | cut -f2- || true; done
} | column -t -s $'\t'
echo
# A bench with no notes (or one that failed) is not a failure of the table.
for bench in $benches; do grep '^NOTE' "$results/$bench.out" | cut -f2- | sed 's/^/  /' || true; done
exit $status
