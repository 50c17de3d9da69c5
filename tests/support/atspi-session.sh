#!/usr/bin/env bash
# Runs a program as it runs on a desktop with a screen reader: on a display of its own (Xvfb),
# with a session bus of its own (dbus-run-session), the accessibility bus of at-spi2-core
# started on it, and Qt's bridge to that bus on. The accessibility events Qt sends are then
# the ones a screen reader would receive. Xvfb, dbus-daemon and at-spi2-core come from
# scripts/install-deps.sh.
#   tests/support/atspi-session.sh PROGRAM [ARGUMENT...]
set -euo pipefail

for tool in Xvfb dbus-run-session dbus-send; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "atspi-session: no $tool (scripts/install-deps.sh installs it)" >&2
    exit 2
  fi
done

work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then
    kill "$xvfb" 2>/dev/null || true
    wait "$xvfb" 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

# The server picks a free display itself and writes its number: no race with other servers.
Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x1024x24 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 1 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
if ! [ -s "$work/display" ]; then
  echo "atspi-session: Xvfb did not start" >&2
  cat "$work/xvfb.log" >&2
  exit 2
fi

mkdir -m 700 "$work/runtime"
export DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
export XDG_RUNTIME_DIR="$work/runtime"
export XDG_CACHE_HOME="$work/cache"
export QT_QPA_PLATFORM=xcb
# The bridge waits for a screen reader to ask for it; here it is on from the start.
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
# The X keyboard library reads a string past its end in a way AddressSanitizer's strict string
# checks take for an overflow; the program's own code is checked all the same.
if [ -n "${ASAN_OPTIONS:-}" ]; then
  export ASAN_OPTIONS="${ASAN_OPTIONS//strict_string_checks=1/strict_string_checks=0}"
fi

# Asking the session bus for the accessibility bus starts it (and its registry) the way a
# desktop session does; Qt's bridge finds it registered there.
dbus-run-session -- bash -c '
  dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress \
    >/dev/null || { echo "atspi-session: the accessibility bus did not start" >&2; exit 2; }
  "$@"' atspi-session "$@"
