#!/usr/bin/env bash
# Makes the Debian package of this build with cpack, unpacks it into a temporary root and checks
# what it installs: the file list, the control fields and their dependencies, the desktop entry,
# the AppStream metadata and the MIME type against their own tools, that `cmake --install` lays
# out the same files, and that the installed programs start and print their version without a
# display.
#
#   package_test.sh CPACK CMAKE BUILD_DIR VERSION WITH_CLI(0|1)
set -euo pipefail

cpack=$1 cmake=$2 build=$3 version=$4 with_cli=$5
id=example.skimora.Skimora

skip() {
  echo "SKIPPED: $*"
  exit 77
}
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

for tool in "$cpack" dpkg-deb dpkg dpkg-shlibdeps desktop-file-validate appstreamcli \
  update-mime-database timeout; do
  command -v "$tool" >/dev/null 2>&1 ||
    skip "$tool is not installed (scripts/install-deps.sh installs what this test needs)"
done

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# ---- The package
if ! timeout 180 "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$tmp/out" \
  >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log"
  echo "FAIL: cpack could not make the package"
  exit 1
fi
deb="$tmp/out/skimora_${version}_$(dpkg --print-architecture).deb"
if [ ! -f "$deb" ]; then
  ls "$tmp/out"
  echo "FAIL: no package named $(basename "$deb")"
  exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
[ "$(field Package)" = skimora ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)'"
[ "$(field Section)" = net ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
[ "$(field Homepage)" = "https://skimora.example/" ] || fail "Homepage is '$(field Homepage)'"
[ -n "$(field Description)" ] || fail "no Description"

# Every dependency dpkg-shlibdeps computed must be met by what is installed here, where the
# programs were built and run: a name or version no package gives would make apt refuse it.
depends=$(field Depends)
echo "Depends: $depends"
case "$depends" in *libqt6widgets6*) ;; *) fail "Depends does not name libqt6widgets6" ;; esac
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

# ---- What it installs
root="$tmp/root"
dpkg -x "$deb" "$root"
expected=(
  usr/bin/skimora
  usr/libexec/skimora/skimora-engines
  usr/share/applications/$id.desktop
  usr/share/icons/hicolor/scalable/apps/$id.svg
  usr/share/metainfo/$id.metainfo.xml
  usr/share/mime/packages/$id.xml
  usr/share/doc/skimora/README.md
  usr/share/doc/skimora/skimora-engines.md
  usr/share/doc/skimora/skimora-engines-corpus.md
)
[ "$with_cli" = 1 ] && expected+=(usr/bin/skimora-cli)
(cd "$root" && find . -type f -printf '%P\n' | sort) >"$tmp/files"
printf '%s\n' "${expected[@]}" | sort >"$tmp/expected"
if ! diff -u "$tmp/expected" "$tmp/files" >"$tmp/files.diff"; then
  cat "$tmp/files.diff"
  fail "the package's files differ from the expected list (- expected, + packaged)"
fi
for program in usr/bin/skimora usr/bin/skimora-cli usr/libexec/skimora/skimora-engines; do
  [ -e "$root/$program" ] && { [ -x "$root/$program" ] || fail "$program is not executable"; }
done

# `cmake --install` lays out the same files under its prefix.
if ! "$cmake" --install "$build" --prefix "$tmp/prefix/usr" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log"
  fail "cmake --install failed"
fi
(cd "$tmp/prefix" && find . -type f -printf '%P\n' | sort) >"$tmp/installed"
if ! diff -u "$tmp/files" "$tmp/installed"; then
  fail "cmake --install lays out other files than the package (- packaged, + installed)"
fi

# ---- The desktop files, checked by their own tools
desktop="$root/usr/share/applications/$id.desktop"
desktop-file-validate "$desktop" || fail "desktop-file-validate rejects the desktop entry"
appstreamcli validate --no-net "$root/usr/share/metainfo/$id.metainfo.xml" ||
  fail "appstreamcli rejects the metainfo"
grep -qx "Icon=$id" "$desktop" || fail "the desktop entry does not name the icon $id"
grep -qx "Exec=skimora %f" "$desktop" || fail "the desktop entry does not start skimora %f"
grep -q "<launchable type=\"desktop-id\">$id.desktop</launchable>" \
  "$root/usr/share/metainfo/$id.metainfo.xml" || fail "the metainfo does not launch $id.desktop"
if grep -q "<binary>skimora-cli</binary>" "$root/usr/share/metainfo/$id.metainfo.xml"; then
  [ "$with_cli" = 1 ] || fail "the metainfo names skimora-cli, which this build does not install"
elif [ "$with_cli" = 1 ]; then
  fail "the metainfo does not name skimora-cli"
fi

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

# ---- The installed programs start from the root and tell their version, without a display.
# skimora prints exactly its name and version; skimora-cli, its own text with the version in it.
check_version() {
  local program=$1 exact=$2 out
  if ! out=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM \
    timeout 20 "$root/usr/bin/$program" --version 2>&1); then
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
[ "$with_cli" = 1 ] && check_version skimora-cli 0

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "package $(basename "$deb") and its installed files are sound"
