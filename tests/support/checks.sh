# The checks of the test scripts, sourced by each: skip ends the script as CTest's skipped
# (77, the scripts' SKIP_RETURN_CODE); fail counts a failed check and goes on, so that one run
# tells every fault; passed ends it, with status 1 when a check failed, else with its words.
skip() {
  echo "SKIPPED: $*"
  exit 77
}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
passed() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed"
    exit 1
  fi
  echo "$*"
}

# What a script started (started_pids) and the stand-in the programs started detached, whose id
# file is given: each ended, and waited for up to ten seconds, when the script ends.
started_pids=()
end_started() {
  local pid
  if [ -n "${1:-}" ] && [ -s "$1" ]; then
    started_pids+=("$(cat "$1")")
  fi
  for pid in "${started_pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  for pid in "${started_pids[@]}"; do
    for _ in $(seq 1 100); do
      kill -0 "$pid" 2>/dev/null || break
      sleep 0.1
    done
  done
}
