#!/usr/bin/env bash
# Sets up, builds and starts Skimora, searching the bundled stand-in for its seven engines.
# The stand-in listens on a free loopback port; Skimora gets a settings folder of its own whose
# proxy points at it, so the user's own settings are left alone. Closing Skimora stops it.
# `scripts/run.sh --cli ARGS...` runs `skimora-cli ARGS...` against the stand-in instead: its
# standard output is the command's alone, and its exit status the command's.
set -euo pipefail
cd "$(dirname "$0")/.."

cli=0
if [ "${1:-}" = "--cli" ]; then
  cli=1
  shift
  exec 3>&1 1>&2  # set-up and build talk on standard error; the results keep standard output
fi

scripts/install-deps.sh

build=build/release
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKIMORA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel --target skimora skimora-cli skimora-engines

state=$(mktemp -d)
engines_pid=""
cleanup() {
  [ -n "$engines_pid" ] && kill "$engines_pid" 2>/dev/null || true
  rm -rf "$state"
}
trap cleanup EXIT INT TERM

"$build/tools/engines/skimora-engines" --port 0 --parent-pid $$ >"$state/engines.log" 2>&1 &
engines_pid=$!
port=""
for _ in $(seq 1 100); do
  port=$(sed -n 's/^listening on 127\.0\.0\.1:\([0-9]*\)$/\1/p' "$state/engines.log")
  [ -n "$port" ] && break
  kill -0 "$engines_pid" 2>/dev/null || break
  sleep 0.1
done
if [ -z "$port" ]; then
  echo "The engine stand-in did not start:" >&2
  cat "$state/engines.log" >&2
  exit 1
fi

mkdir -p "$state/config" "$state/cache"
printf '[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=%s\n' "$port" >"$state/config/skimini"
if [ "$cli" = 1 ]; then
  status=0
  XDG_CONFIG_HOME="$state/config" XDG_CACHE_HOME="$state/cache" "$build/skimora-cli" "$@" 1>&3 \
    || status=$?
  exit "$status"
fi
echo "Skimora searches the stand-in engines on 127.0.0.1:$port"
XDG_CONFIG_HOME="$state/config" XDG_CACHE_HOME="$state/cache" "$build/skimora"
