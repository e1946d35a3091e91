#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the program and the tests need.
# Idempotent and quiet: apt is only called when something is missing.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  # Qt 6
  qt6-base-dev qt6-base-dev-tools qt6-charts-dev libqt6opengl6-dev
  qt6-serialport-dev qt6-httpserver-dev qt6-websockets-dev libgl-dev
  qt6-translations-l10n
  # database
  firebird-dev firebird3.0-server-core firebird3.0-utils
  # a Firebird server of its own for the test of several workstations
  firebird3.0-server
  # exports and distribution
  libcurl4-openssl-dev libxlsxwriter-dev zlib1g-dev
  # running headless, fonts, test peers and readers
  xvfb xauth fonts-dejavu-core socat python3-pyftpdlib poppler-utils chromium
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
