#!/usr/bin/env bash
# The stand-in as a bridge to a real searx: Debian's searx 1.1 on loopback, with one JSON
# engine of the test's own (json_engine.py) and nothing that reaches out, and a new user whose
# skimora-engines.conf maps every engine slot to that engine. From the installed files
# (installed from BUILD_DIR into a folder of the test's own), with the installed defaults and
# the stand-in the program starts itself, it checks:
# - `skimora-cli search text editor -o LIST` lists rows from every slot, all with addresses of
#   that engine, each as the engine gave it; each slot's second page is asked (with the right
#   pageno and query) because its first came back full, and no third one after the short
#   second; the list file holds exactly the bytes of those rows;
# - searx stopped in the middle of a run: the pages asked after it fail, each with a reason that
#   names the search service, and the run goes on;
# - searx gone: every request fails so.
# It runs in a network namespace of its own where it can make one (its loopback is then its
# alone, so no other stand-in or searx meets it), and ends every process it starts.
#
#   searx_test.sh BUILD_DIR CMAKE ENGINE_NAMES_FILE
set -euo pipefail

build_dir=$1 cmake=$2
here=$(cd "$(dirname "$0")" && pwd)
# The engine table's grid names, in turn order, one to a line.
mapfile -t engines <"$3"

# shellcheck source=../../support/checks.sh
. "$(cd "$(dirname "$0")" && pwd)/../../support/checks.sh"

if ! command -v searx-run >/dev/null 2>&1; then
  skip "searx is not installed, and the Debian package searx could not be (scripts/install-deps.sh installs it)"
fi
for tool in python3 curl timeout; do
  command -v "$tool" >/dev/null 2>&1 || fail "$tool is not installed (scripts/install-deps.sh installs it)"
done
[ "$failures" = 0 ] || exit 1

# A loopback of its own: the installed stand-in's fixed port is then free whatever else runs.
if [ "${SKIMORA_SEARX_TEST_NETNS:-}" != 1 ] && command -v unshare >/dev/null 2>&1 &&
  command -v ip >/dev/null 2>&1 && unshare --net true 2>/dev/null; then
  exec env SKIMORA_SEARX_TEST_NETNS=1 unshare --net -- bash "$0" "$@"
fi
if [ "${SKIMORA_SEARX_TEST_NETNS:-}" = 1 ]; then
  ip link set lo up
else
  echo "NOTE: no network namespace could be made; the test uses the machine's loopback"
fi

tmp=$(mktemp -d)
cleanup() {
  end_started "$tmp/home/run/skimora/skimora-engines.pid"
  rm -rf "$tmp"
}
trap cleanup EXIT

prefix="$tmp/prefix"
"$cmake" --install "$build_dir" --prefix "$prefix" >"$tmp/install.log" 2>&1 ||
  { cat "$tmp/install.log"; echo "FAIL: cmake --install failed"; exit 1; }

free_port() {
  python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'
}

# ---- The JSON engine and searx over it
log="$tmp/engine.log"
# Run 1 asks two pages of each slot; run 2 is stopped on the first second page it asks, after
# the first page of each slot.
stall_at=$((2 * ${#engines[@]} + ${#engines[@]} + 1))
python3 "$here/json_engine.py" "$log" "$stall_at" >"$tmp/engine.port" 2>"$tmp/engine.err" &
started_pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$tmp/engine.port" ] && break
  sleep 0.05
done
engine_port=$(cat "$tmp/engine.port")
[ -n "$engine_port" ] || { cat "$tmp/engine.err"; echo "FAIL: the JSON engine did not start"; exit 1; }

searx_port=$(free_port)
sed -e "s/@SEARX_PORT@/$searx_port/" -e "s/@ENGINE_PORT@/$engine_port/" \
  "$here/settings.yml.in" >"$tmp/settings.yml"
SEARX_SETTINGS_PATH="$tmp/settings.yml" timeout 300 searx-run >"$tmp/searx.log" 2>&1 &
searx_pid=$!
started_pids+=("$searx_pid")
service="http://127.0.0.1:$searx_port/"
for _ in $(seq 1 300); do
  curl -sf --max-time 2 "${service}healthz" >/dev/null 2>&1 && break
  kill -0 "$searx_pid" 2>/dev/null || break
  sleep 0.1
done
if ! curl -sf --max-time 2 "${service}healthz" >/dev/null 2>&1; then
  tail -30 "$tmp/searx.log"
  echo "FAIL: searx did not start on $service"
  exit 1
fi
echo "searx 1.1 answers at $service, its engine localjson at 127.0.0.1:$engine_port"

# ---- A new user: no settings file of Skimora's, the installed defaults, the upstream mapped
home="$tmp/home"
mkdir -p "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
{
  echo "[Upstream]"
  echo "Url=$service"
  for engine in "${engines[@]}"; do
    echo "$engine=localjson"
  done
} >"$home/config/skimora-engines.conf"
as_user() {
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_DIRS="$prefix/etc/xdg" \
    ${ASAN_OPTIONS:+ASAN_OPTIONS="$ASAN_OPTIONS"} ${LSAN_OPTIONS:+LSAN_OPTIONS="$LSAN_OPTIONS"} \
    ${UBSAN_OPTIONS:+UBSAN_OPTIONS="$UBSAN_OPTIONS"} timeout 120 "$@"
}

# ---- Run 1: every slot from the engine, a second page after each full first one
status=0
as_user "$prefix/bin/skimora-cli" search -o "$tmp/list.skz" text editor >"$tmp/run1.tsv" \
  2>"$tmp/run1.err" || status=$?
[ "$status" = 0 ] || { cat "$tmp/run1.err"; fail "the search ended with status $status"; }
[ -s "$home/run/skimora/skimora-engines.pid" ] || fail "skimora-cli started no stand-in"

python3 - "$log" "$tmp/run1.tsv" "$tmp/list.skz" "${engines[@]}" <<'EOF' ||
import json, sys
log, tsv, skz = sys.argv[1:4]
engines = sys.argv[4:]
asked = [json.loads(line) for line in open(log, encoding="utf-8")]
bad = 0
def fail(what):
    global bad
    bad += 1
    print("FAIL:", what)

# Two pages of each slot, in the run's turn: the first pages, then the second ones, each with
# the words of "Match any Keyword" as its slot writes them (spaced, or plus-joined).
wanted = [page for page in (1, 2) for _ in engines]
got = [a["pageno"] for a in asked]
if got != wanted:
    fail(f"the engine was asked for the pages {got}, not {wanted}")
for a in asked:
    if a["q"].replace("+", "") != "text editor":
        fail(f"the engine was asked {a['q']!r}, not the words of \"text editor\"")

# The rows: every hit of every request, in order, its https address listed as http.
rows = []
for a, engine in zip(asked, engines * 2):
    for hit in a["hits"]:
        address = hit["url"].replace("https://", "http://", 1)
        rows.append((hit["title"], address, engine))
shown = [tuple(line.split("\t")) for line in open(tsv, encoding="utf-8").read().splitlines()]
if shown != rows:
    fail(f"skimora-cli printed {len(shown)} rows, not the {len(rows)} the engine gave")
    for a, b in zip(shown, rows):
        if a != b:
            print("  first difference:", a, "instead of", b)
            break
for engine in engines:
    if not any(r[2] == engine for r in shown):
        fail(f"no row from {engine}")
if any(not r[1].startswith("http://results.example/") for r in shown):
    fail("a row's address is not one of the engine's")

# The list file: column count, row count, then each column's cells from the heading row down,
# the empty row last; every line ends in CR LF.
heading = ("Page Title", "Address", "Engine")
grid = [heading] + rows + [("", "", "")]
cells = [str(3), str(len(grid))] + [row[c] for c in range(3) for row in grid]
expected = "".join(cell + "\r\n" for cell in cells).encode("utf-8")
saved = open(skz, "rb").read()
if saved != expected:
    fail(f"the saved list is not the rows' bytes ({len(saved)} bytes, {len(expected)} expected)")
    print("  starts:", saved[:120])
print(f"run 1: {len(asked)} searches, {len(shown)} rows from {len(engines)} slots")
sys.exit(1 if bad else 0)
EOF
  failures=$((failures + 1))

# ---- Run 2: searx stopped while the run waits for its first second page
status=0
as_user "$prefix/bin/skimora-cli" search text editor >"$tmp/run2.tsv" 2>"$tmp/run2.err" &
cli_pid=$!
started_pids+=("$cli_pid")
for _ in $(seq 1 300); do
  [ -e "$log.stalled" ] && break
  sleep 0.05
done
[ -e "$log.stalled" ] || fail "run 2 never asked for its first second page"
kill "$searx_pid"
wait "$searx_pid" 2>/dev/null || true
wait "$cli_pid" || status=$?
[ "$status" = 3 ] || fail "the run stopped midway ended with status $status, not 3 (some failed)"
failed=$(grep -c ': failed: ' "$tmp/run2.err" || true)
named=$(grep ': failed: ' "$tmp/run2.err" | grep -c "the search service" || true)
echo "run 2: $(wc -l <"$tmp/run2.tsv") rows, $failed failed pages, as"
grep -m1 ': failed: ' "$tmp/run2.err" || true
# Each slot's second page fails; its first was answered, and the stand-in remembers from run 1
# that the pages after the second are empty.
[ "$failed" = "${#engines[@]}" ] || { cat "$tmp/run2.err"; fail "$failed pages failed, not ${#engines[@]}"; }
[ "$named" = "$failed" ] || { cat "$tmp/run2.err"; fail "not every failed page names the search service"; }
for engine in "${engines[@]}"; do
  grep -q "^$engine page 2: failed: .*$service" "$tmp/run2.err" ||
    fail "$engine's second page did not fail naming $service"
  grep -q $'\t'"$engine\$" "$tmp/run2.tsv" || fail "run 2 kept no row of $engine's first page"
done

# ---- Run 3: searx gone, a search the stand-in has not seen: every request fails so
status=0
as_user "$prefix/bin/skimora-cli" search plain words >"$tmp/run3.tsv" 2>"$tmp/run3.err" ||
  status=$?
[ "$status" = 1 ] || fail "the search without searx ended with status $status, not 1"
failed=$(grep -c ': failed: ' "$tmp/run3.err" || true)
named=$(grep ': failed: ' "$tmp/run3.err" | grep -c "the search service at $service did not answer" ||
  true)
echo "run 3: $failed failed pages, as"
grep -m1 ': failed: ' "$tmp/run3.err" || true
[ "$failed" -ge "${#engines[@]}" ] || fail "only $failed pages failed"
[ "$named" = "$failed" ] || { head -20 "$tmp/run3.err"; fail "not every failed page says the search service did not answer"; }
[ ! -s "$tmp/run3.tsv" ] || fail "run 3 printed rows"

passed "the stand-in answers every slot from searx, and tells when searx does not answer"
