#!/usr/bin/env bash
# Installs the Debian 12 packages Skimora needs to build, run and test: among them rsvg-convert
# (librsvg2-bin), which draws the icons, what the package test checks with (lintian, man,
# groff; git, whose last commit dates a reproducible build; iproute2, which brings up the
# loopback of the network namespaces the test with two users and the searx test run in), the
# shells whose completion for skimora-cli the tests load (bash-completion, zsh, fish), openssl
# for the certificates of the stand-in's https test, the desktop's accessibility bus that
# tst_screenreader_events runs on (tests/support/atspi-session.sh), and searx itself, which the
# searx test runs (only that test needs it: where it cannot be installed, the test says so and
# is skipped).
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libqt6svg6 qt6-qpa-plugins xdg-utils
  fonts-dejavu-core
  tinyproxy-bin curl
  xvfb xauth x11-utils
  clang libclang-rt-14-dev
  python3
  dpkg-dev file desktop-file-utils appstream shared-mime-info
  git librsvg2-bin man-db groff-base lintian iproute2
  bash-completion zsh fish
  openssl
  # tests/support/atspi-session.sh: a session bus of its own, and the accessibility bus on it
  dbus-daemon dbus-bin at-spi2-core
)
optional=(searx)

installed() {
  dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}
missing=()
for p in "${packages[@]}"; do
  installed "$p" || missing+=("$p")
done
missing_optional=()
for p in "${optional[@]}"; do
  installed "$p" || missing_optional+=("$p")
done
[ ${#missing[@]} -eq 0 ] && [ ${#missing_optional[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
if [ ${#missing[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ${#missing_optional[@]} -gt 0 ]; then
  $sudo apt-get install -y -qq --no-install-recommends "${missing_optional[@]}" ||
    echo "install-deps: ${missing_optional[*]} could not be installed; the tests that need it are skipped"
fi
