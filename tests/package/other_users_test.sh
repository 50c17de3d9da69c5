#!/usr/bin/env bash
# The installed stand-in on a machine whose users do not trust each other, run from the unpacked
# package at ROOT by two users made for the test (and removed again), as root:
# - B's program at 127.0.0.1:PORT, the address the installed settings name, which logs what it
#   gets and answers with addresses of its own, gets no connection, and A's
#   `skimora-cli search text editor` prints at least 100 rows from all seven engines, none of B's;
# - with a program there that takes connections and never answers, A's search still ends, with
#   its rows;
# - A and B searching at once each get their rows, each from a stand-in of their own;
# - A's stand-in serves no one else: B cannot reach its socket, and root, whom no folder keeps
#   out, is closed on without a byte of an answer;
# - a link at A's id file: root, searching with A's folders as `sudo -E` leaves them, is refused
#   those folders with a reason that names A, and leaves the link as it was; A's own stand-in
#   replaces the link, never writing through it.
# It runs in a network namespace of its own where it can, so that no other program on the
# machine holds the port. Every wait is bounded. Skipped (status 77) where no user can be made.
#
#   other_users_test.sh ROOT
set -euo pipefail

root=$1
here=$(cd "$(dirname "$0")" && pwd)
engines=(Infoseek AltaVista Excite HotBot Lycos WebCrawler Yahoo)
python=/usr/bin/python3 # the system's, which every user may run

# shellcheck source=../support/checks.sh
. "$(cd "$(dirname "$0")" && pwd)/../support/checks.sh"

[ "$(id -u)" = 0 ] || skip "only root can make the two users this test needs"
for tool in useradd userdel setpriv timeout "$python"; do
  command -v "$tool" >/dev/null 2>&1 || skip "$tool is not installed"
done

# A loopback of the test's own: the port is free whatever else runs on this machine.
if [ -z "${SKIMORA_OWN_NETWORK:-}" ] && command -v unshare >/dev/null 2>&1 &&
  command -v ip >/dev/null 2>&1 && unshare --net true 2>/dev/null; then
  exec unshare --net env SKIMORA_OWN_NETWORK=1 "$0" "$@"
fi
if [ -n "${SKIMORA_OWN_NETWORK:-}" ]; then
  ip link set lo up
else
  echo "NOTE: no network namespace of the test's own: the machine's loopback is used"
fi

port=$(sed -n 's/^KeyProxyPort=//p' "$root/etc/xdg/skimini")
work=$(mktemp -d)
chmod 711 "$work"
user_a=skimora-a-$$
user_b=skimora-b-$$
made_users=()
started_pids=()

# The processes of a user, by id, from the kernel's table.
pids_of() {
  local uid=$1 entry
  for entry in /proc/[0-9]*; do
    [ "$(stat -c %u "$entry" 2>/dev/null)" = "$uid" ] && echo "${entry#/proc/}"
  done
  return 0
}
# Ends every process of a throw-away user: the stand-ins run detached.
end_processes_of() {
  local uid pid
  uid=$(id -u "$1" 2>/dev/null) || return 0
  for pid in $(pids_of "$uid"); do kill "$pid" 2>/dev/null || true; done
  for _ in $(seq 1 50); do
    [ -z "$(pids_of "$uid")" ] && return 0
    sleep 0.1
  done
  for pid in $(pids_of "$uid"); do kill -9 "$pid" 2>/dev/null || true; done
}
cleanup() {
  local pid user
  for pid in "${started_pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for user in "${made_users[@]}"; do
    end_processes_of "$user"
    userdel "$user" >/dev/null 2>&1 || echo "NOTE: the user $user could not be removed"
  done
  rm -rf "$work"
}
trap cleanup EXIT

make_user() {
  local user=$1
  useradd --no-create-home --home-dir "$work/$user" --shell /usr/sbin/nologin --user-group \
    "$user" >"$work/useradd.log" 2>&1 || return 1
  made_users+=("$user")
  install -d -o "$user" -g "$user" -m 0700 "$work/$user"
}
make_user "$user_a" || skip "useradd cannot make a user here: $(cat "$work/useradd.log")"
make_user "$user_b" || skip "useradd cannot make a user here: $(cat "$work/useradd.log")"
home_a=$work/$user_a
home_b=$work/$user_b
# A has a runtime folder, B none: B's stand-in lives in B's cache folder.
run_a=$work/run-$user_a
install -d -o "$user_a" -g "$user_a" -m 0700 "$run_a"
folder_a=$run_a/skimora
folder_b=$home_b/.cache/skimora-private
env_a=(HOME="$home_a" XDG_RUNTIME_DIR="$run_a" XDG_CONFIG_DIRS="$root/etc/xdg")
env_b=(HOME="$home_b" XDG_CONFIG_DIRS="$root/etc/xdg")
cp "$here/foreign_listener.py" "$work/"
chmod 644 "$work/foreign_listener.py"

# Runs a command as the user, with only the environment given.
as_user() {
  local user=$1
  shift
  setpriv --reuid="$user" --regid="$user" --init-groups env -i PATH=/usr/bin:/bin \
    LANG=C.UTF-8 "$@"
}
# OUT.tsv and OUT.err of the user's `skimora-cli search text editor`; its status.
search_as() {
  local user=$1 out=$2
  shift 2
  local status=0
  as_user "$user" "$@" timeout 120 "$root/usr/bin/skimora-cli" search text editor \
    >"$out.tsv" 2>"$out.err" || status=$?
  return "$status"
}
check_search() {
  local status=$1 out=$2 what=$3 rows engine
  if [ "$status" != 0 ]; then
    tail -5 "$out.err"
    fail "$what ended with status $status"
  fi
  rows=$(wc -l <"$out.tsv")
  echo "$what: $rows rows"
  [ "$rows" -ge 100 ] || fail "$what: $rows rows, not at least 100"
  for engine in "${engines[@]}"; do
    grep -q $'\t'"$engine\$" "$out.tsv" || fail "$what: no row from $engine"
  done
  ! grep -q 'other-user\.example' "$out.tsv" || fail "$what: rows of the other user's program"
}
# The stand-in in the folder is the user's: its process, its folder and its socket.
check_stand_in() {
  local user=$1 folder=$2 pid
  if [ ! -s "$folder/skimora-engines.pid" ] || [ -L "$folder/skimora-engines.pid" ]; then
    fail "$user's stand-in keeps no id file in $folder"
    return
  fi
  pid=$(cat "$folder/skimora-engines.pid")
  [ "$(stat -c %U "/proc/$pid" 2>/dev/null)" = "$user" ] ||
    fail "the stand-in in $folder does not run as $user"
  [ "$(stat -c %U:%a "$folder")" = "$user:700" ] ||
    fail "$folder is $(stat -c %U:%a "$folder"), not $user's of mode 700"
  [ -S "$folder/skimora-engines.socket" ] &&
    [ "$(stat -c %U "$folder/skimora-engines.socket")" = "$user" ] ||
    fail "$user's stand-in has no socket of $user's in $folder"
  echo "$user's stand-in: process $pid, $folder"
}
end_stand_in() {
  local folder=$1 pid
  [ -s "$folder/skimora-engines.pid" ] || return 0
  pid=$(cat "$folder/skimora-engines.pid")
  kill "$pid" 2>/dev/null || true
  for _ in $(seq 1 100); do
    [ -e "/proc/$pid" ] || break
    sleep 0.1
  done
  [ ! -e "$folder/skimora-engines.pid" ] || fail "the id file stayed after its stand-in ended"
}

# B's program at the address the installed settings name, logging into B's home.
listener_log=$home_b/listener.log
listener_pid=
start_listener() {
  local mode=$1
  for _ in $(seq 1 300); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null || break
    sleep 0.1
  done
  # Not through as_user: the id is the program's own, to end it by.
  setpriv --reuid="$user_b" --regid="$user_b" --init-groups env -i PATH=/usr/bin:/bin \
    HOME="$home_b" "$python" "$work/foreign_listener.py" "$mode" "$listener_log" "$port" \
    >"$work/listener.out" 2>&1 &
  listener_pid=$!
  started_pids+=("$listener_pid")
  for _ in $(seq 1 100); do
    grep -qx ready "$work/listener.out" && return 0
    sleep 0.1
  done
  cat "$work/listener.out"
  echo "FAIL: the other user's program could not listen on 127.0.0.1:$port"
  exit 1
}
stop_listener() {
  kill "$listener_pid" 2>/dev/null || true
  wait "$listener_pid" 2>/dev/null || true
}
check_listener_saw_nothing() {
  if [ -s "$listener_log" ]; then
    fail "the other user's program at 127.0.0.1:$port got $(grep -c . "$listener_log") lines:" \
      "$(head -3 "$listener_log" | tr '\n' ' ')"
  fi
}

# What answers a request at a socket: "answered N bytes" or "refused: why".
cat >"$work/ask.py" <<'EOF'
import socket, sys
try:
    s = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    s.settimeout(20)
    s.connect(sys.argv[1])
    s.sendall(b"GET /Titles?qt=game HTTP/1.0\r\nHost: www.infoseek.com\r\n\r\n")
    answer = b""
    while True:
        chunk = s.recv(65536)
        if not chunk:
            break
        answer += chunk
    print("answered %d bytes" % len(answer), answer.split(b"\r\n", 1)[0].decode("latin-1"))
except ConnectionResetError:
    print("answered 0 bytes")
except OSError as e:
    print("refused:", e.strerror)
EOF
chmod 644 "$work/ask.py"

# ---- B's relay at the address: A's search never reaches it
start_listener rewrite
status=0
search_as "$user_a" "$work/a1" "${env_a[@]}" || status=$?
check_search "$status" "$work/a1" "$user_a's search beside $user_b's relay"
check_stand_in "$user_a" "$folder_a"
check_listener_saw_nothing
stop_listener

# ---- A program that takes connections and never answers: A's search still ends. A's stand-in
# is ended first, so that this search starts one again.
end_stand_in "$folder_a"
start_listener silent
status=0
search_as "$user_a" "$work/a2" "${env_a[@]}" || status=$?
check_search "$status" "$work/a2" "$user_a's search beside a program that never answers"

# ---- Both at once, each from a stand-in of their own
status_a=0 status_b=0
search_as "$user_a" "$work/a3" "${env_a[@]}" &
search_a=$!
search_as "$user_b" "$work/b3" "${env_b[@]}" &
search_b=$!
wait "$search_a" || status_a=$?
wait "$search_b" || status_b=$?
check_search "$status_a" "$work/a3" "$user_a's search beside $user_b's"
check_search "$status_b" "$work/b3" "$user_b's search beside $user_a's"
check_stand_in "$user_a" "$folder_a"
check_stand_in "$user_b" "$folder_b"
check_listener_saw_nothing
stop_listener

# ---- A's stand-in serves no one else
socket_a=$folder_a/skimora-engines.socket
said=$(as_user "$user_b" "$python" "$work/ask.py" "$socket_a")
echo "$user_b asking $user_a's stand-in: $said"
[[ $said == "refused: Permission denied" ]] || fail "$user_b reached $user_a's socket: $said"
said=$("$python" "$work/ask.py" "$socket_a")
echo "root asking $user_a's stand-in: $said"
[[ $said == "answered 0 bytes"* ]] || fail "$user_a's stand-in answered root: $said"
said=$(as_user "$user_a" "$python" "$work/ask.py" "$socket_a")
[[ $said == *"HTTP/1.0 200 OK"* ]] || fail "$user_a's stand-in no longer answers $user_a: $said"

# ---- A link at A's id file
end_stand_in "$folder_a"
as_user "$user_a" sh -c 'printf "precious\n" >"$1" && ln -s "$1" "$2"' sh "$home_a/victim" \
  "$folder_a/skimora-engines.pid"
# Root with A's folders, as `sudo -E` and `su` without `-` leave them: they are A's, not root's.
status=0
env -i PATH=/usr/bin:/bin LANG=C.UTF-8 "${env_a[@]}" timeout 120 "$root/usr/bin/skimora-cli" \
  search text editor >"$work/r.tsv" 2>"$work/r.err" || status=$?
echo "root with $user_a's folders: status $status; $(grep -m1 'failed' "$work/r.err" || true)"
[ "$status" = 1 ] || fail "root's search with $user_a's folders ended with $status, not 1"
grep -q "no private folder: $run_a belongs to user $user_a, not to user root" "$work/r.err" ||
  fail "root's search does not say that $run_a is $user_a's: $(head -2 "$work/r.err")"
[ "$(readlink "$folder_a/skimora-engines.pid")" = "$home_a/victim" ] ||
  fail "the link at $user_a's id file was changed by root's search"
[ -z "$(find "$run_a" "$home_a/.cache/skimora-private" -uid 0 2>/dev/null)" ] ||
  fail "root's search left files of root's in $user_a's folders"
# A's own stand-in replaces the link, never writing through it.
status=0
search_as "$user_a" "$work/a4" "${env_a[@]}" || status=$?
check_search "$status" "$work/a4" "$user_a's search with a link at the id file"
check_stand_in "$user_a" "$folder_a"
[ "$(cat "$home_a/victim")" = precious ] || fail "the id file was written through its link"

passed "each user's stand-in is that user's alone"
