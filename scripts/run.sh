#!/usr/bin/env bash
# Sets up, builds and starts Skimora the way an installed Skimora runs: the Release build is
# installed into a staging prefix inside build/ (build/stage), and the staged skimora starts
# with that prefix's etc/xdg first among the XDG configuration folders. There the installed
# default settings name the bundled engine stand-in as the proxy, so the first search finds no
# stand-in on the user's own socket, starts the staged one itself and gets its pages from it.
# The stand-in runs on by itself and ends after ten idle minutes. A proxy the user has set (the
# Setup tab, saved by Exit) wins over the default, as it does when installed.
# `scripts/run.sh --cli ARGS...` runs the staged `skimora-cli ARGS...` the same way: its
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
stage=$PWD/build/stage
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKIMORA_TESTS=OFF >/dev/null
cmake --build "$build" --parallel
rm -rf "$stage"
cmake --install "$build" --prefix "$stage" >/dev/null

export XDG_CONFIG_DIRS="$stage/etc/xdg:${XDG_CONFIG_DIRS:-/etc/xdg}"
if [ "$cli" = 1 ]; then
  exec "$stage/bin/skimora-cli" "$@" 1>&3 3>&-
fi
exec 3>&-
exec "$stage/bin/skimora"
