#!/usr/bin/env bash
# Builds the fuzz targets with clang (AddressSanitizer, UndefinedBehaviorSanitizer, libFuzzer)
# in build/fuzz and runs every target for SECONDS seconds (default 60), all at once, each from
# its own corpus, seeded with the test fixtures and generated seeds. FUZZ_RUNS=N also ends a
# target after N executions. Prints the executions and findings of each target; a finding's
# input and log are kept in build/fuzz/findings/, and the script then fails.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
runs=${FUZZ_RUNS:--1}

build=build/fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DSKIMORA_SANITIZE=ON -DSKIMORA_FUZZ=ON -DSKIMORA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target skimora_fuzzers

# One reader target per engine, as the build made them from the engine table.
targets="$(tr '\n' ' ' <"$build/fuzz/reader-targets")"
targets="$targets resultlist httpparser encodeurl textcuts acceptance upstream"

# The readers' dictionary: the texts every reader meets, and each engine's own marker texts
# from its fixture.
readers_dict="$build/readers.dict"
cp fuzz/dict/readers.dict "$readers_dict"
python3 - tests/fixtures/*.json >>"$readers_dict" <<'EOF_PY'
import json, sys
texts = []
for path in sys.argv[1:]:
    fixture = json.load(open(path, encoding="utf-8"))
    reader, stand_in = fixture["reader"], fixture["standIn"]
    for text in reader["switchLines"] + reader["totalPieces"] + reader["steeringTexts"] + [
            stand_in["nothingFound"]]:
        if text and text not in texts:
            texts.append(text)
for text in texts:
    quoted = "".join(c if " " <= c <= "~" and c not in '"\\' else
                     ("\\" + c if c in '"\\' else "\\x%02x" % ord(c)) for c in text)
    print('"' + quoted + '"')
EOF_PY

seeds="$build/seeds"
rm -rf "$seeds"
"$build/fuzz/fuzz_make_seeds" "$seeds"
findings="$build/findings"
logs="$build/logs"
mkdir -p "$findings" "$logs"

pids=()
for t in $targets; do
  corpus="$build/corpus/$t"
  mkdir -p "$corpus" "$seeds/$t"
  [ -d "fuzz/seeds/$t" ] && cp fuzz/seeds/"$t"/* "$seeds/$t/"
  dict=()
  case $t in
    reader_*)
      cp tests/fixtures/*.html "$seeds/$t/"
      if [ -d tests/harvest/data ]; then cp tests/harvest/data/* "$seeds/$t/" 2>/dev/null || true; fi
      dict=(-dict="$readers_dict") ;;
    resultlist) dict=(-dict=fuzz/dict/resultlist.dict) ;;
    httpparser) dict=(-dict=fuzz/dict/httpparser.dict) ;;
    textcuts)
      cp tests/fixtures/*.html "$seeds/$t/"
      dict=(-dict="$readers_dict") ;;
    upstream)
      cp tests/engines/data/upstream/*.json "$seeds/$t/"
      dict=(-dict=fuzz/dict/upstream.dict) ;;
  esac
  ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    "$build/fuzz/fuzz_$t" "$corpus" "$seeds/$t" "${dict[@]}" -max_total_time="$seconds" \
      -runs="$runs" -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$findings/$t-" \
      >"$logs/$t.log" 2>&1 &
  pids+=("$!")
done
for pid in "${pids[@]}"; do
  wait "$pid" || true
done

status=0
printf '%-20s %14s  %s\n' target executions result
for t in $targets; do
  log="$logs/$t.log"
  executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if grep -q -E "ERROR: libFuzzer|ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error|invariant broken" "$log"; then
    printf '%-20s %14s  FINDING: %s\n' "$t" "${executed:-?}" "$log"
    status=1
  else
    printf '%-20s %14s  no findings\n' "$t" "${executed:-?}"
  fi
done
exit $status
