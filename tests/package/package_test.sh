#!/usr/bin/env bash
# Builds the Debian package twice from the source tree, as a release is built (Release, the
# given compiler, cpack), in two folders of its own, the second under umask 077, and checks:
# - the two packages are the same, byte for byte (SOURCE_DATE_EPOCH left unset: the last
#   commit's time stands in for it), their folders 0755 and files 0644 or 0755 whatever the
#   builder's umask;
# - lintian finds nothing to mend (no error, warning or information);
# - the control fields and their dependencies, the files and their modes, the configuration
#   file, the programs (no run path, no compiler notes), icons, manual pages, desktop entry,
#   AppStream metadata and MIME type, and that `cmake --install` lays out the same files;
# - from the installed files alone, unpacked into a throw-away root with a home of its own:
#   the programs tell their version without a display; `skimora-cli search text editor` fills
#   its list from every engine through the stand-in it starts itself, on a socket in the
#   user's private folder; with a proxy in the user's settings file, through that proxy (a
#   recording one) instead;
# - as root, with two throw-away users, that a user's stand-in is that user's alone
#   (other_users_test.sh).
# Every process it starts is ended before it exits.
#
#   package_test.sh SOURCE_DIR CMAKE CPACK CXX_COMPILER VERSION ENGINE_NAMES
#
# ENGINE_NAMES holds the engines' names, one to a line, as the build read them from the engine
# table.
set -euo pipefail

source_dir=$1 cmake=$2 cpack=$3 cxx=$4 version=$5
mapfile -t engines <"$6"
id=example.skimora.Skimora
here=$(cd "$(dirname "$0")" && pwd)

# shellcheck source=../support/checks.sh
. "$(cd "$(dirname "$0")" && pwd)/../support/checks.sh"

for tool in "$cmake" "$cpack" "$cxx" ninja git dpkg-deb dpkg dpkg-shlibdeps desktop-file-validate \
  appstreamcli update-mime-database lintian man groff readelf python3 timeout; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (scripts/install-deps.sh installs what this test needs)"
done

tmp=$(mktemp -d)
cleanup() {
  # The stand-in the programs started runs detached: its id file is in the test's own
  # runtime folder.
  end_started "$tmp/home/run/skimora/skimora-engines.pid"
  rm -rf "$tmp"
}
trap cleanup EXIT

# ---- Two builds of the package, side by side
build_package() {
  local dir=$1
  env -u SOURCE_DATE_EPOCH "$cmake" -S "$source_dir" -B "$dir" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER="$cxx" -DSKIMORA_TESTS=OFF &&
    env -u SOURCE_DATE_EPOCH "$cmake" --build "$dir" --parallel "$(nproc)" &&
    (cd "$dir" && env -u SOURCE_DATE_EPOCH "$cpack" -G DEB -B "$dir/out")
}
# The second under umask 077, as a builder who keeps their files to themselves has it.
build_package "$tmp/build-a" >"$tmp/build-a.log" 2>&1 &
started_pids+=($!)
(umask 077 && build_package "$tmp/build-b") >"$tmp/build-b.log" 2>&1 &
started_pids+=($!)
for b in a b; do
  if ! wait "${started_pids[0]}"; then
    tail -40 "$tmp/build-$b.log"
    echo "FAIL: build $b of the package failed"
    exit 1
  fi
  started_pids=("${started_pids[@]:1}")
done
deb_name="skimora_${version}_$(dpkg --print-architecture).deb"
deb="$tmp/build-a/out/$deb_name"
for b in a b; do
  if [ ! -f "$tmp/build-$b/out/$deb_name" ]; then
    ls "$tmp/build-$b/out"
    echo "FAIL: build $b made no package named $deb_name"
    exit 1
  fi
done

# lintian takes a while: it reads the package while the rest is checked.
lintian --pedantic --display-info "$deb" >"$tmp/lintian.log" 2>&1 &
lintian_pid=$!
started_pids+=("$lintian_pid")

if ! cmp -s "$deb" "$tmp/build-b/out/$deb_name"; then
  fail "two builds of the same sources, one under umask 077, gave different packages"
  for b in a b; do
    mkdir -p "$tmp/cmp-$b"
    dpkg-deb -c "$tmp/build-$b/out/$deb_name" >"$tmp/cmp-$b/list"
    dpkg-deb -x "$tmp/build-$b/out/$deb_name" "$tmp/cmp-$b/root"
  done
  diff "$tmp/cmp-a/list" "$tmp/cmp-b/list" || true
  diff -r "$tmp/cmp-a/root" "$tmp/cmp-b/root" || true
fi

# Whatever the builder's umask: the package built under 077 has the usual modes too.
odd_modes=$(dpkg-deb -c "$tmp/build-b/out/$deb_name" |
  awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ {print $1, $6}')
[ -z "$odd_modes" ] || fail "the package built under umask 077 has other modes: $odd_modes"

# ---- Control fields and dependencies
field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = skimora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = net ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Homepage)" = "https://skimora.example/" ] || fail "Homepage is '$(field Homepage)'"
[ -n "$(field Description)" ] || fail "no Description"
[ "$(field Recommends)" = xdg-utils ] || fail "Recommends is '$(field Recommends)'"

# Every dependency must be met by what is installed here, where the programs were built and
# run: a name or version no package gives would make apt refuse the package.
depends=$(field Depends)
echo "Depends: $depends"
for needed in libqt6widgets6 libqt6svg6 qt6-qpa-plugins; do
  [[ $depends == *"$needed"* ]] || fail "Depends does not name $needed"
done
IFS=',' read -ra items <<<"$depends"
for item in "${items[@]}"; do
  # The first of alternatives is enough here: it is the one the build was linked with.
  item=${item%%|*}
  name=$(sed -E 's/^ *([^ (]+).*$/\1/' <<<"$item")
  have=$(dpkg-query -W -f='${Version}' "$name" 2>/dev/null || true)
  if [ -z "$have" ]; then
    fail "dependency $name is not an installed package"
    continue
  fi
  if [[ $item =~ \(([<>=]+)\ *([^\)]+)\) ]]; then
    op=${BASH_REMATCH[1]} want=${BASH_REMATCH[2]}
    case "$op" in '>=') op=ge ;; '<=') op=le ;; '>>') op=gt ;; '<<') op=lt ;; '=') op=eq ;; esac
    dpkg --compare-versions "$have" "$op" "$want" ||
      fail "dependency $item: installed $name is $have"
  fi
done
conffiles=$(dpkg-deb --ctrl-tarfile "$deb" | tar -xOf - ./conffiles)
[ "$conffiles" = /etc/xdg/skimini ] || fail "the configuration files are '$conffiles'"

# ---- What it installs
root="$tmp/root"
dpkg-deb -x "$deb" "$root"
sizes=(16 22 24 32 48 64 128 256)
expected=(
  etc/xdg/skimini
  usr/bin/skimora
  usr/bin/skimora-cli
  usr/libexec/skimora/skimora-engines
  usr/share/applications/$id.desktop
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/metainfo/$id.metainfo.xml
  usr/share/mime/packages/$id.xml
  usr/share/man/man1/skimora.1.gz
  usr/share/man/man1/skimora-cli.1.gz
  usr/share/man/man5/skimora-engines.5.gz
  usr/share/bash-completion/completions/skimora-cli
  usr/share/zsh/vendor-completions/_skimora-cli
  usr/share/fish/vendor_completions.d/skimora-cli.fish
  usr/share/lintian/overrides/skimora
  usr/share/doc/skimora/README.md
  usr/share/doc/skimora/changelog.gz
  usr/share/doc/skimora/copyright
  usr/share/doc/skimora/skimora-engines.md
  usr/share/doc/skimora/skimora-engines-corpus.md
)
for size in "${sizes[@]}"; do
  expected+=("usr/share/icons/hicolor/${size}x$size/apps/$id.png")
done
(cd "$root" && find . -type f -printf '%P\n' | sort) >"$tmp/files"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
if ! diff -u "$tmp/expected" "$tmp/files" >"$tmp/files.diff"; then
  cat "$tmp/files.diff"
  fail "the package's files differ from the expected list (- expected, + packaged)"
fi
programs=(usr/bin/skimora usr/bin/skimora-cli usr/libexec/skimora/skimora-engines)
odd_modes=$(cd "$root" && find . \( -type d ! -perm 0755 \) -o \( -type f ! -perm 0644 \
  ! -path ./usr/bin/skimora ! -path ./usr/bin/skimora-cli \
  ! -path ./usr/libexec/skimora/skimora-engines \) -printf '%m %P\n')
[ -z "$odd_modes" ] || fail "files or folders with other modes than 644 and 755: $odd_modes"
for program in "${programs[@]}"; do
  [ "$(stat -c %a "$root/$program")" = 755 ] || fail "$program is not of mode 755"
  if readelf -d "$root/$program" | grep -qE '\((RPATH|RUNPATH)\)'; then
    fail "$program carries a run path: $(readelf -d "$root/$program" | grep -E 'R(UN)?PATH')"
  fi
  readelf -S "$root/$program" | grep -qF ' .comment ' && fail "$program keeps its .comment"
  readelf -d "$root/$program" | grep -q 'BIND_NOW' || fail "$program is not bound at start"
done

# The icons are of the sizes their folders say.
for size in "${sizes[@]}"; do
  png="$root/usr/share/icons/hicolor/${size}x$size/apps/$id.png"
  [ -f "$png" ] || continue
  got=$(python3 -c 'import struct,sys; d=open(sys.argv[1],"rb").read(24)
print("%dx%d" % struct.unpack(">II", d[16:24]) if d[:8] == b"\x89PNG\r\n\x1a\n" else "not a PNG")' "$png")
  [ "$got" = "${size}x$size" ] || fail "the ${size}x$size icon is $got"
done

# The manual pages: what man and groff say of them is nothing at all.
for page in skimora skimora-cli; do
  file="$root/usr/share/man/man1/$page.1.gz"
  [ -f "$file" ] || continue
  said=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  said+=$(zcat "$file" | groff -ww -z -b -man -Tutf8 2>&1)
  [ -z "$said" ] || fail "the manual page $page(1) draws remarks: $said"
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES ENVIRONMENT; do
    zcat "$file" | grep -qx "\.SH \"\?$section\"\?" || fail "$page(1) has no $section section"
  done
  zcat "$file" | grep -q 'skimini' || fail "$page(1) does not name the settings file"
  zcat "$file" | grep -q 'dizorer\.tmp' || fail "$page(1) does not name the scratch file"
  zcat "$file" | grep -q 'skimora\\-engines' || fail "$page(1) does not name the stand-in"
done

# The stand-in's settings file has its page in section 5, as sound.
file="$root/usr/share/man/man5/skimora-engines.5.gz"
if [ -f "$file" ]; then
  said=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null)
  said+=$(zcat "$file" | groff -ww -z -b -man -Tutf8 2>&1)
  [ -z "$said" ] || fail "the manual page skimora-engines(5) draws remarks: $said"
  for section in NAME SYNOPSIS DESCRIPTION FORMAT EXAMPLE FILES; do
    zcat "$file" | grep -qx "\.SH \"\?$section\"\?" || fail "skimora-engines(5) has no $section section"
  done
  zcat "$file" | grep -q 'skimora\\-engines\.conf' || fail "skimora-engines(5) does not name its file"
fi

# ---- `cmake --install` lays out the same files: under /usr with the settings in /etc/xdg, and
# under any other prefix with them in PREFIX/etc/xdg.
if DESTDIR="$tmp/staged" "$cmake" --install "$tmp/build-a" --prefix /usr >"$tmp/install.log" 2>&1 &&
  "$cmake" --install "$tmp/build-a" --prefix "$tmp/opt" >>"$tmp/install.log" 2>&1; then
  (cd "$tmp/staged" && find . -type f -printf '%P\n' | sort) >"$tmp/installed"
  diff -u "$tmp/files" "$tmp/installed" ||
    fail "cmake --install lays out other files than the package (- packaged, + installed)"
  [ -f "$tmp/opt/etc/xdg/skimini" ] || fail "under another prefix the settings are not in etc/xdg"
else
  cat "$tmp/install.log"
  fail "cmake --install failed"
fi

# ---- The desktop files, checked by their own tools
desktop="$root/usr/share/applications/$id.desktop"
metainfo="$root/usr/share/metainfo/$id.metainfo.xml"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$metainfo" || fail "appstreamcli rejects the metainfo"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=skimora %f" "$desktop" || fail "the desktop entry does not start skimora %f"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" "$metainfo" ||
  fail "the metainfo does not launch $id.desktop"
grep -q "<binary>skimora-cli</binary>" "$metainfo" || fail "the metainfo does not name skimora-cli"
grep -q '<url type="bugtracker">https://skimora.example/' "$metainfo" ||
  fail "the metainfo names no bug tracker"
# The release's date is the changelog's.
released=$(zcat "$root/usr/share/doc/skimora/changelog.gz" | sed -n 's/^ -- .*>  //p' | head -1)
released=$(date -u -d "$released" +%F)
grep -q "<release version=\"$version\" date=\"$released\"/>" "$metainfo" ||
  fail "the metainfo does not give release $version the changelog's date $released"

# The MIME database built from the package alone knows the list type and its *.skz files.
mkdir -p "$tmp/mime/packages"
cp "$root/usr/share/mime/packages/$id.xml" "$tmp/mime/packages/"
if update-mime-database "$tmp/mime" >"$tmp/mime.log" 2>&1; then
  grep -qx "application/x-skimora-list:\*\.skz" "$tmp/mime/globs" ||
    fail "the MIME database has no *.skz glob for application/x-skimora-list"
  grep -q "Skimora result list" "$tmp/mime/application/x-skimora-list.xml" ||
    fail "the MIME type has no comment"
else
  cat "$tmp/mime.log"
  fail "update-mime-database rejects the MIME type"
fi

# ---- The installed programs, run from the root with a home of their own and no display
home="$tmp/home"
mkdir -p "$home/config" "$home/cache" "$home/run"
chmod 700 "$home/run"
in_root() {
  env -i PATH=/usr/bin:/bin LANG=C.UTF-8 HOME="$home" XDG_CONFIG_HOME="$home/config" \
    XDG_CACHE_HOME="$home/cache" XDG_RUNTIME_DIR="$home/run" XDG_CONFIG_DIRS="$root/etc/xdg" \
    timeout 120 "$@"
}
check_version() {
  local program=$1 exact=$2 out
  if ! out=$(in_root "$root/usr/bin/$program" --version 2>&1); then
    fail "$program --version failed: $out"
    return
  fi
  echo "$program --version: $out"
  if [ "$exact" = 1 ]; then
    [ "$out" = "$program $version" ] || fail "$program --version did not print '$program $version'"
  else
    grep -qF "$version" <<<"$out" || fail "$program --version does not tell $version"
  fi
}
check_version skimora 1
check_version skimora-cli 0

# The installed settings name the stand-in by the loopback address; it is reached by the socket
# in the user's private folder.
grep -qx 'KeyProxyHost=127.0.0.1' "$root/etc/xdg/skimini" ||
  fail "the installed settings do not name the loopback address"
socket="$home/run/skimora/skimora-engines.socket"

# Rows of the tsv list whose engine column is each engine; at least 100 in all.
check_rows() {
  local list=$1 what=$2 rows engine
  rows=$(wc -l <"$list")
  echo "$what: $rows rows"
  [ "$rows" -ge 100 ] || fail "$what: $rows rows, not at least 100"
  for engine in "${engines[@]}"; do
    grep -q $'\t'"$engine\$" "$list" || fail "$what: no row from $engine"
  done
}

# No settings file of the user's: the installed default, and the stand-in started for it.
status=0
in_root "$root/usr/bin/skimora-cli" search text editor >"$tmp/default.tsv" 2>"$tmp/default.err" ||
  status=$?
[ "$status" = 0 ] || { cat "$tmp/default.err"; fail "the search with the default settings ended with $status"; }
check_rows "$tmp/default.tsv" "the search with the installed default"
[ ! -e "$home/config/skimini" ] || fail "skimora-cli wrote a settings file"
pidfile="$home/run/skimora/skimora-engines.pid"
if [ -s "$pidfile" ]; then
  pid=$(cat "$pidfile")
  kill -0 "$pid" 2>/dev/null || fail "the stand-in did not outlive skimora-cli"
  [ "$(readlink "/proc/$pid/exe")" = "$root/usr/libexec/skimora/skimora-engines" ] ||
    fail "the stand-in that runs is not the installed one: $(readlink "/proc/$pid/exe")"
else
  fail "skimora-cli started no stand-in (no $pidfile)"
fi
[ -S "$socket" ] || fail "the stand-in does not listen on $socket"
[ "$(stat -c %a "$home/run/skimora")" = 700 ] || fail "the stand-in's folder is not of mode 700"

# A proxy in the user's settings file wins: every request goes through it.
python3 "$here/recording_proxy.py" "$tmp/proxy.log" "$socket" >"$tmp/proxy.port" &
started_pids+=($!)
for _ in $(seq 1 100); do
  [ -s "$tmp/proxy.port" ] && break
  sleep 0.05
done
proxy_port=$(cat "$tmp/proxy.port")
printf '[Data]\nKeyProxyHost=127.0.0.1\nKeyProxyPort=%s\n' "$proxy_port" >"$home/config/skimini"
status=0
in_root "$root/usr/bin/skimora-cli" search text editor >"$tmp/proxy.tsv" 2>"$tmp/proxy.err" ||
  status=$?
[ "$status" = 0 ] || { cat "$tmp/proxy.err"; fail "the search through the user's proxy ended with $status"; }
check_rows "$tmp/proxy.tsv" "the search through the user's proxy"
# Every engine, each at a host of its own, asked in the proxy's form of the request.
touch "$tmp/proxy.log"
requests=$(grep -c '^GET http://' "$tmp/proxy.log" || true)
hosts=$(sed -n 's|^GET http://\([^/:]*\).*|\1|p' "$tmp/proxy.log" | sort -u | wc -l)
echo "the user's proxy recorded $requests requests for $hosts hosts"
[ "$hosts" -ge "${#engines[@]}" ] || fail "the requests went to $hosts hosts through the proxy, not ${#engines[@]}"
[ "$requests" = "$(wc -l <"$tmp/proxy.log")" ] || fail "the proxy got requests not in the proxy's form"

# ---- Users who do not trust each other: each one's stand-in is theirs alone. The unpacked
# files are reached by them through the test's folder, which they may pass but not list.
chmod 711 "$tmp"
users_status=0
"$here/other_users_test.sh" "$root" || users_status=$?
case "$users_status" in
  0) ;;
  77) echo "NOTE: the test with two users was skipped" ;;
  *) fail "the test with two users failed" ;;
esac

# ---- lintian: nothing to mend. Tags overridden in the package, with their reasons, are not shown.
lintian_status=0
wait "$lintian_pid" || lintian_status=$?
{ grep -v '^running with root privileges' "$tmp/lintian.log" || true; } | sed 's/^/lintian: /'
grep -qE '^[A-Z]: ' "$tmp/lintian.log" || echo "lintian --pedantic --display-info: no tag"
# 1 means tags, told below; 2 and more that lintian itself failed.
[ "$lintian_status" -le 1 ] || fail "lintian could not check the package (status $lintian_status)"
if grep -qE '^[EWI]: ' "$tmp/lintian.log"; then
  fail "lintian finds errors, warnings or information to mend"
fi

passed "package $deb_name, built twice the same, and its installed files are sound"
