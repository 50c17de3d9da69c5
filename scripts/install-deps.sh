#!/usr/bin/env bash
# Installs the Debian 12 packages Skimora needs to build, run and test: among them rsvg-convert
# (librsvg2-bin), which draws the icons, what the package test checks with (lintian, man,
# groff; git, whose last commit dates a reproducible build), the shells whose completion
# for skimora-cli the tests load (bash-completion, zsh, fish), and the desktop's accessibility
# bus that tst_screenreader_events runs on (tests/support/atspi-session.sh).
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
  git librsvg2-bin man-db groff-base lintian
  bash-completion zsh fish
  # tests/support/atspi-session.sh: a session bus of its own, and the accessibility bus on it
  dbus-daemon dbus-bin at-spi2-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  sudo="sudo"
fi
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
