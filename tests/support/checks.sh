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
